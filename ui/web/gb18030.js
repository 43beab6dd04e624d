// GB18030 for the tables tier, the JavaScript half of browser_codec.cpp, run inside the module.
// The browser's TextDecoder decodes; a browser encodes nothing but UTF-8, so the bytes of each
// character are found from the decoder itself, once: every two-byte sequence and every
// four-byte one of the Basic Multilingual Plane is decoded, and a character's bytes are the
// first, shortest sequence it is read from; a character beyond that plane has the four bytes
// its place in the plane's order gives, which the decoder is asked to read back before they
// are used. A sequence is text only where its character's bytes are that very sequence: the
// decoder's second readings of a character (0x80 as "€" beside A2 E3, the four-byte forms of
// characters that have two bytes) are refused, so that whatever is read is written back the
// same, as the converters of other systems read it. The C++ half hands in whole characters
// only, as their first bytes tell (tables/gb18030_bytes.h); each character read then spans the
// bytes found for it, two or four, which must be the very bytes at hand.
const gb18030 = (() => {
  const FIRST_ABOVE_PLANE = 0x90308130; // U+10000
  const REPLACEMENT_BYTES = 0x84318130; // U+FFFD, which the decoder gives for every fault too
  let decoder = null;
  let bytesOfUnit = null; // Uint32Array: each unit's sequence, packed big-endian; 0 for none
  const aboveThePlane = new Map(); // code point to its four bytes, once the decoder agreed

  function packedBytes(sequence) {
    return sequence.length === 2 ? (sequence[0] << 8) | sequence[1] : ((sequence[0] << 24) | (sequence[1] << 16) | (sequence[2] << 8) | sequence[3]) >>> 0;
  }

  function* sequencesOfThePlane() {
    for (let lead = 0x81; lead <= 0xfe; ++lead) {
      for (let trail = 0x40; trail <= 0xfe; ++trail) if (trail !== 0x7f) yield [lead, trail];
    }
    for (let b0 = 0x81; b0 <= 0x84; ++b0)
      for (let b1 = 0x30; b1 <= 0x39; ++b1)
        for (let b2 = 0x81; b2 <= 0xfe; ++b2) for (let b3 = 0x30; b3 <= 0x39; ++b3) yield [b0, b1, b2, b3];
  }

  // Every sequence decoded in one call, each followed by a line feed, which none holds.
  function findBytes() {
    const sequences = [...sequencesOfThePlane()];
    const bytes = new Uint8Array(sequences.reduce((sum, sequence) => sum + sequence.length + 1, 0));
    let at = 0;
    for (const sequence of sequences) {
      bytes.set(sequence, at);
      bytes[at + sequence.length] = 0x0a;
      at += sequence.length + 1;
    }
    const text = decoder.decode(bytes);
    bytesOfUnit = new Uint32Array(0x10000);
    let from = 0;
    for (const sequence of sequences) {
      const end = text.indexOf('\n', from);
      const unit = text.charCodeAt(from);
      const packed = packedBytes(sequence);
      if (end === from + 1 && unit >= 0x80 && bytesOfUnit[unit] === 0 && (unit !== 0xfffd || packed === REPLACEMENT_BYTES)) {
        bytesOfUnit[unit] = packed;
      }
      from = end + 1;
    }
  }

  function ready() {
    if (decoder !== null) return;
    decoder = new TextDecoder('gb18030');
    findBytes();
  }

  function fourBytesAbove(codePoint) {
    let index = codePoint - 0x10000;
    const b3 = 0x30 + (index % 10);
    index = Math.floor(index / 10);
    const b2 = 0x81 + (index % 126);
    index = Math.floor(index / 126);
    const b1 = 0x30 + (index % 10);
    const b0 = 0x90 + Math.floor(index / 10);
    return ((b0 << 24) | (b1 << 16) | (b2 << 8) | b3) >>> 0;
  }

  // The packed bytes of a character beyond the plane, or 0 where the decoder reads them as another.
  function bytesAbove(codePoint) {
    let packed = aboveThePlane.get(codePoint);
    if (packed === undefined) {
      packed = fourBytesAbove(codePoint);
      const read = decoder.decode(new Uint8Array([packed >>> 24, (packed >>> 16) & 0xff, (packed >>> 8) & 0xff, packed & 0xff]));
      if (read.codePointAt(0) !== codePoint || read.length !== 2) packed = 0;
      aboveThePlane.set(codePoint, packed);
    }
    return packed;
  }

  // The length of a packed sequence.
  function lengthOf(packed) {
    return packed < 0x10000 ? 2 : 4;
  }

  // Whether the bytes from at on begin with the packed sequence (0 for none).
  function holds(bytes, at, packed) {
    if (packed === 0) return false;
    if (packed < 0x10000) return bytes[at] === packed >>> 8 && bytes[at + 1] === (packed & 0xff);
    return bytes[at] === packed >>> 24 && bytes[at + 1] === ((packed >>> 16) & 0xff) && bytes[at + 2] === ((packed >>> 8) & 0xff) && bytes[at + 3] === (packed & 0xff);
  }

  return {
    decode(bytesAt, size, unitsAt, resultAt) {
      ready();
      const bytes = HEAPU8.subarray(bytesAt, bytesAt + size);
      const text = decoder.decode(bytes);
      const units = HEAPU16;
      let to = unitsAt >> 1;
      let at = 0;
      let i = 0;
      while (at < size) {
        const lead = bytes[at];
        if (lead < 0x80) {
          units[to++] = lead;
          ++at;
          ++i;
          continue;
        }
        // A lone 0x80 or 0xFF is read as a character whose bytes are others, and so refused.
        const codePoint = text.codePointAt(i);
        const packed = codePoint > 0xffff ? bytesAbove(codePoint) : bytesOfUnit[codePoint];
        if (!holds(bytes, at, packed)) break;
        units[to++] = text.charCodeAt(i);
        if (codePoint > 0xffff) units[to++] = text.charCodeAt(i + 1);
        i += codePoint > 0xffff ? 2 : 1;
        at += lengthOf(packed);
      }
      HEAP32[resultAt >> 2] = at;
      HEAP32[(resultAt >> 2) + 1] = at < size ? 1 : 0;
      return to - (unitsAt >> 1);
    },

    encode(unitsAt, length, bytesAt, resultAt) {
      ready();
      const units = HEAPU16.subarray(unitsAt >> 1, (unitsAt >> 1) + length);
      const bytes = HEAPU8;
      let to = bytesAt;
      for (let i = 0; i < length; ++i) {
        const unit = units[i];
        if (unit < 0x80) {
          bytes[to++] = unit;
          continue;
        }
        let packed = 0;
        if (unit >= 0xd800 && unit <= 0xdbff && i + 1 < length && units[i + 1] >= 0xdc00 && units[i + 1] <= 0xdfff) {
          packed = bytesAbove(0x10000 + ((unit - 0xd800) << 10) + (units[i + 1] - 0xdc00));
          if (packed !== 0) ++i;
        } else if (unit < 0xd800 || unit > 0xdfff) {
          packed = bytesOfUnit[unit];
        }
        if (packed === 0) {
          HEAP32[resultAt >> 2] = i;
          return to - bytesAt;
        }
        if (packed >= 0x10000) {
          bytes[to++] = packed >>> 24;
          bytes[to++] = (packed >>> 16) & 0xff;
        }
        bytes[to++] = (packed >>> 8) & 0xff;
        bytes[to++] = packed & 0xff;
      }
      HEAP32[resultAt >> 2] = -1;
      return to - bytesAt;
    },
  };
})();
