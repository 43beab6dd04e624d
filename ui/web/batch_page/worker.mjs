// The batch page's worker: one table, given as a File, read a piece at a time and handed to the
// tables tier (the module QuenlorBatch, batch_api.js, whose script comes before this one), the
// next piece read while the tier runs the present one. Each piece's result goes into a Blob of
// its own at once, so that neither the module's memory nor this worker's holds more than a few
// pieces whatever the table's size; the result is their Blob. Says how far it has come, as the
// tier estimates it, after a piece but no more often than the page redraws; then what the
// table gave, or why it was refused: the command line's message.
const core = QuenlorBatch();

// A piece's bytes to come; a failure is taken where the piece is awaited, or not at all where
// the table was refused before.
function read(file, at, size) {
  const bytes = file.slice(at, Math.min(file.size, at + size)).arrayBuffer();
  bytes.catch(() => {});
  return bytes;
}

// Passes the table through the module, posting what the page shows of it.
async function passTable(file) {
  await core.ready;
  const pass = new core.TablePass(file.name);
  const pieceBytes = core.pieceBytes();
  const redrawEveryMs = core.redrawEveryMs();
  const started = performance.now();
  let posted = -Infinity;
  const parts = [];
  const take = (bytes) => {
    if (bytes.length > 0) parts.push(new Blob([bytes]));
  };
  try {
    let next = file.size > 0 ? read(file, 0, pieceBytes) : null;
    for (let at = 0; at < file.size; at += pieceBytes) {
      let piece;
      try {
        piece = new Uint8Array(await next);
      } catch (error) {
        throw new core.Refusal(`${file.name}: cannot read: ${error.message}`);
      }
      if (at + pieceBytes < file.size) next = read(file, at + pieceBytes, pieceBytes);
      take(pass.feed(piece));
      const now = performance.now();
      if (now - posted >= redrawEveryMs) {
        posted = now;
        postMessage({ kind: 'progress', rows: pass.rows, ...pass.estimate(file.size, now - started) });
      }
    }
    take(pass.finish());
    const type = pass.delimiter === 'tab' ? 'text/tab-separated-values' : 'text/csv';
    postMessage({
      kind: 'done',
      result: new Blob(parts, { type }),
      rows: pass.rows,
      rowsWithReports: pass.rowsWithReports,
      reportsHeading: core.reportsHeading(),
      delimiter: pass.delimiter,
      preview: pass.preview(),
      memoryBytes: core.memoryBytes(),
    });
  } catch (error) {
    // Anything else (the module out of memory, say) ends the table too, with what was thrown.
    const message = error instanceof core.Refusal ? error.message : `${file.name}: ${error.message ?? error}`;
    postMessage({ kind: 'refused', message });
  }
}

self.onmessage = ({ data }) => {
  passTable(data.file);
};
