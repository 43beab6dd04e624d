// Raw deflate for the tables tier, the JavaScript half of browser_compression.cpp, run inside the
// module: the streaming Inflate and Deflate classes that the page hands the module as
// Module.rawDeflate (those of the pinned fflate, package.json), each stream named by a number.
// What a stream makes is held here in the chunks it gave until the C++ side takes it, as much
// as it has room for. Such an inflater tells no end of its stream, and takes every byte it is
// given: where the stream's last block has ended, and so which of the bytes were after it, is
// read from its state as that version keeps it (s.f: the last block has begun; s.l: the code
// table of a block under way, none between blocks; p: the bytes not yet decoded, from the one
// that holds bit s.p); tests/web/browser_compression_test.cpp holds it to that.
const rawDeflate = (() => {
  const streams = new Map();
  let next = 0;

  function open(make) {
    const classes = Module['rawDeflate'];
    if (!classes) return -1;
    const stream = { chunks: [], from: 0, held: 0, fault: '' };
    stream.coder = make(classes, (chunk) => {
      if (chunk.length === 0) return;
      stream.chunks.push(chunk);
      stream.held += chunk.length;
    });
    streams.set(++next, stream);
    return next;
  }

  // Of an inflater whose stream has ended, how many of the bytes it holds came after the end;
  // null while it goes on.
  function bytesAfterEnd(inflater) {
    const state = inflater.s;
    if (!state.f || state.l) return null;
    return inflater.p.length - (state.p > 0 ? 1 : 0);
  }

  return {
    openInflater: () => open((classes, ondata) => new classes.Inflate(ondata)),
    openDeflater: (level) => open((classes, ondata) => new classes.Deflate({ level }, ondata)),
    close(id) {
      streams.delete(id);
    },

    inflate(id, at, size, resultAt) {
      const stream = streams.get(id);
      try {
        // A copy: the inflater may keep the bytes it could not decode yet.
        stream.coder.push(HEAPU8.slice(at, at + size));
      } catch (error) {
        stream.fault = error instanceof Error ? error.message : String(error);
        return 1;
      }
      const after = bytesAfterEnd(stream.coder);
      HEAP32[resultAt >> 2] = after === null ? size : Math.max(0, size - after);
      HEAP32[(resultAt >> 2) + 1] = stream.held;
      HEAP32[(resultAt >> 2) + 2] = after === null ? 0 : 1;
      return 0;
    },

    deflate(id, at, size, finish) {
      const stream = streams.get(id);
      try {
        if (size > 0 || finish) stream.coder.push(HEAPU8.subarray(at, at + size), finish !== 0);
      } catch (error) {
        stream.fault = error instanceof Error ? error.message : String(error);
        return -1;
      }
      return stream.held;
    },

    flush(id) {
      const stream = streams.get(id);
      try {
        stream.coder.flush(true);
      } catch (error) {
        stream.fault = error instanceof Error ? error.message : String(error);
        return -1;
      }
      return stream.held;
    },

    take(id, at, size) {
      const stream = streams.get(id);
      for (let to = at, end = at + size; to < end; ) {
        const chunk = stream.chunks[0];
        const count = Math.min(end - to, chunk.length - stream.from);
        HEAPU8.set(chunk.subarray(stream.from, stream.from + count), to);
        to += count;
        stream.from += count;
        if (stream.from === chunk.length) {
          stream.chunks.shift();
          stream.from = 0;
        }
      }
      stream.held -= size;
    },

    fault(id, at, room) {
      const text = streams.get(id).fault.slice(0, room);
      for (let i = 0; i < text.length; ++i) HEAPU8[at + i] = text.charCodeAt(i) < 0x80 ? text.charCodeAt(i) : 0x3f;
      return text.length;
    },
  };
})();
