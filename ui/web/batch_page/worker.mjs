// The batch page's worker: one file, given as a File with the tables tier's module (QuenlorBatch,
// batch_api.js and workbook_api.js, whose script comes before this one) and its wasm, deflated.
// What the file is comes from its first bytes, whatever its name. A table of text is read a
// piece at a time and handed to the tier, the next piece read while the tier runs the present
// one. A workbook is read by the tier itself, a stretch at a time through FileReaderSync, which
// a worker has; its parts are inflated and deflated by the inflate and deflate bundled here,
// which inflate the wasm too. Each stretch of the result goes into a Blob of its own at once, so
// that neither the module's memory nor this worker's holds more than a few pieces whatever the
// file's size; the result is their Blob. Says how far it has come, as the tier estimates it,
// after a piece but no more often than the page redraws; then what the file gave, or why it was
// refused: the command line's message, and of a workbook its sheets where they could be read.
import { Deflate, Inflate, inflateSync } from 'fflate';

import { workbookType } from './result_name.mjs';

// Enough of a file to tell a workbook, a compound file and text apart, as the command line reads.
const HEAD_BYTES = 512;

let core = null;

function startModule(wasm) {
  const deflated = Uint8Array.from(atob(wasm), (c) => c.charCodeAt(0));
  core = QuenlorBatch({ wasmBinary: inflateSync(deflated), rawDeflate: { Inflate, Deflate } });
}

// A piece's bytes to come; a failure is taken where the piece is awaited, or not at all where
// the table was refused before.
function read(file, at, size) {
  const bytes = file.slice(at, Math.min(file.size, at + size)).arrayBuffer();
  bytes.catch(() => {});
  return bytes;
}

// The file as the tier reads a workbook: at once, through FileReaderSync, a window of this many
// bytes at a time, of which the tier's stretches (64 KiB, mostly one after another) are given.
// A read costs some milliseconds however short: a hundred thousand rows took 0.7 s more in
// stretches of 64 KiB.
const WINDOW_BYTES = 1 << 20;

function sourceOf(file) {
  const reader = new FileReaderSync();
  let windowAt = 0;
  let window = new Uint8Array(0);
  return {
    size: file.size,
    read(offset, length) {
      const end = windowAt + window.length;
      if (offset < windowAt || (offset + length > end && end < file.size)) {
        windowAt = offset;
        window = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + Math.max(length, WINDOW_BYTES))));
      }
      return window.subarray(offset - windowAt, offset - windowAt + length);
    },
  };
}

// Posts how far the run has come, as often as the page redraws at most.
function progressPoster(redrawEveryMs, started) {
  let posted = -Infinity;
  return (pass, estimate) => {
    const now = performance.now();
    if (now - posted < redrawEveryMs) return;
    posted = now;
    postMessage({ kind: 'progress', rows: pass.rows, ...estimate(now - started) });
  };
}

function done(pass, parts, type, more) {
  postMessage({
    kind: 'done',
    result: new Blob(parts, { type }),
    rows: pass.rows,
    rowsWithReports: pass.rowsWithReports,
    reportsHeading: core.reportsHeading(),
    preview: pass.preview(),
    memoryBytes: core.memoryBytes(),
    ...more,
  });
}

// Passes the table through the module, posting what the page shows of it.
async function passTable(file, parts) {
  const pass = new core.TablePass(file.name);
  const pieceBytes = core.pieceBytes();
  const progress = progressPoster(core.redrawEveryMs(), performance.now());
  const take = (bytes) => {
    if (bytes.length > 0) parts.push(new Blob([bytes]));
  };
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
    progress(pass, (elapsedMs) => pass.estimate(file.size, elapsedMs));
  }
  take(pass.finish());
  const type = pass.delimiter === 'tab' ? 'text/tab-separated-values' : 'text/csv';
  done(pass, parts, type, { workbook: false, delimiter: pass.delimiter });
}

// Runs the sheet named (null: the first with cells) of the workbook, posting what the page
// shows of it.
function passWorkbook(file, sheet, parts) {
  const progress = progressPoster(core.redrawEveryMs(), performance.now());
  const pass = new core.WorkbookPass(file.name, sourceOf(file), sheet, (bytes) => parts.push(new Blob([bytes])));
  while (pass.step()) progress(pass, (elapsedMs) => pass.estimate(elapsedMs));
  done(pass, parts, workbookType(file.name), { workbook: true, sheets: pass.sheets, sheet: pass.sheet });
}

async function passFile(file, sheet) {
  const parts = [];
  try {
    let head;
    try {
      head = new Uint8Array(await file.slice(0, HEAD_BYTES).arrayBuffer());
    } catch (error) {
      throw new core.Refusal(`${file.name}: cannot read: ${error.message}`);
    }
    const kind = core.kindOfFile(head);
    if (kind === 'compound') throw new core.Refusal(core.compoundRefusal(file.name, sourceOf(file)));
    if (kind === 'zip') passWorkbook(file, sheet, parts);
    else await passTable(file, parts);
  } catch (error) {
    // Anything else (the module out of memory, say) ends the file too, with what was thrown.
    const message = error instanceof core.Refusal ? error.message : `${file.name}: ${error.message ?? error}`;
    postMessage({ kind: 'refused', message, sheets: error.sheets ?? [] });
  }
}

self.onmessage = async ({ data }) => {
  if (core === null) startModule(data.wasm);
  await core.ready;
  passFile(data.file, data.sheet ?? null);
};
