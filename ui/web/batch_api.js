// The JavaScript half of the batch page's way into the tables tier (the C++ half is
// batch_binding.cpp), run inside the module: pieceBytes(), the size the table is best handed
// in; redrawEveryMs(), how often the progress is redrawn at most; reportsHeading(), the
// heading of the result's column of reports; memoryBytes(), the module's memory; and the
// TablePass, one table at a time: feed(bytes) and finish() each give the result's bytes they
// complete (a Uint8Array of its own) or throw a Refusal with the command line's message; rows
// and rowsWithReports; estimate(tableBytes, elapsedMs), how far it has come; delimiter
// ('comma', 'tab', 'semicolon' or 'other', once the header is read); preview(), the headings
// and the rows the page shows. A workbook is run through workbook_api.js. Texts cross as
// module_text.js has them.

class Refusal extends Error {}
Module['Refusal'] = Refusal;
Module['pieceBytes'] = () => _quenlor_batch_piece_bytes();
Module['redrawEveryMs'] = () => _quenlor_batch_redraw_ms();
Module['reportsHeading'] = () => given(_quenlor_batch_reports_heading());
// The module's memory, which grows and never shrinks: the most a table has needed so far.
Module['memoryBytes'] = () => HEAPU8.length;

// Room in the module's memory for the bytes handed in, made once and grown for a longer piece.
let inputAt = 0;
let inputRoom = 0;

function resultOf(status) {
  if (status !== 0) throw new Refusal(given(_quenlor_batch_refusal()));
  const at = _quenlor_batch_output();
  return HEAPU8.slice(at, at + _quenlor_batch_output_size());
}

// How far a run has come, from the three figures the C++ side gave at at (progress_figures.h).
function figuresAt(at) {
  const figure = (i) => (HEAPF64[(at >> 3) + i] < 0 ? null : HEAPF64[(at >> 3) + i]);
  return { percentRead: figure(0), rowsPerSecond: figure(1), secondsLeft: figure(2) };
}

// The preview of the last run begun, a table's or a workbook's (row_preview.h).
function previewShown() {
  const headings = [];
  for (let i = 0, count = _quenlor_batch_heading_count(); i < count; ++i) headings.push(given(_quenlor_batch_heading(i)));
  return { headings, first: shownRows(0, headings.length), reported: shownRows(1, headings.length) };
}

function shownRows(kind, columns) {
  const rows = [];
  for (let row = 0, count = _quenlor_batch_shown_rows(kind); row < count; ++row) {
    const cells = [];
    for (let cell = 0; cell < columns; ++cell) cells.push(given(_quenlor_batch_shown_cell(kind, row, cell)));
    rows.push({ line: _quenlor_batch_shown_line(kind, row), reported: _quenlor_batch_shown_reported(kind, row) !== 0, cells });
  }
  return rows;
}

Module['TablePass'] = class TablePass {
  constructor(fileName) {
    withTexts([fileName], (at, length) => _quenlor_batch_start(at, length));
  }
  feed(bytes) {
    if (bytes.length > inputRoom) {
      if (inputAt !== 0) _free(inputAt);
      inputRoom = Math.max(bytes.length, _quenlor_batch_piece_bytes());
      inputAt = _malloc(inputRoom);
    }
    HEAPU8.set(bytes, inputAt);
    return resultOf(_quenlor_batch_feed(inputAt, bytes.length));
  }
  finish() {
    return resultOf(_quenlor_batch_finish());
  }
  get rows() {
    return _quenlor_batch_rows();
  }
  get rowsWithReports() {
    return _quenlor_batch_rows_with_reports();
  }
  // The share of the table's rows done in whole percent (the page's pass writes each row as it
  // reads it), rows per second and the seconds left, each null where the tier cannot tell yet,
  // as the command line's progress line has them.
  estimate(tableBytes, elapsedMs) {
    return figuresAt(_quenlor_batch_estimate(tableBytes, elapsedMs / 1000));
  }
  get delimiter() {
    return ['comma', 'tab', 'semicolon', 'other'][_quenlor_batch_delimiter()] ?? null;
  }
  // The headings of the shown cells (the table's columns that name no field, the nine fields,
  // the reports), and of the rows each kind: first, the first rows; reported, the first rows
  // that reported an error; each row its line in the table, whether it reported, its cells.
  preview() {
    return previewShown();
  }
};
