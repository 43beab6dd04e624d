// The JavaScript half of the batch page's way into the tables tier for a file that is no table
// of text (the C++ half is workbook_binding.cpp), run inside the module after batch_api.js.
// kindOfFile(firstBytes): 'text', 'zip' (a workbook, or another archive) or 'compound' (an
// older binary workbook, or one under a password), from the file's first eight bytes or more.
// A file's bytes are given by a source, { size, read(offset, length) }, read giving a
// Uint8Array of at most length bytes, fewer only at the file's end: slices of a File through
// FileReaderSync in a worker, a buffer under node. compoundRefusal(fileName, source): why a
// compound file is not read, as quenlor-batch says it. The WorkbookPass, one workbook at a time,
// as quenlor-batch -j 1 runs it: its result's bytes handed to write as they are written (each a
// Uint8Array of its own); step(), the next piece of rows; sheets, those with cells, and sheet,
// the one run; rows, rowsWithReports, estimate(elapsedMs) and preview() as the TablePass has
// them. A workbook refused throws a Refusal with the command line's message, and its sheets
// where they could be read. The parts are inflated and deflated by Module.rawDeflate
// (browser_compression.js).

// The source and the result's taker of the workbook being run, which the C++ side calls.
const workbookSource = {
  from: null,
  faultText: '',
  read(offset, size, at) {
    try {
      const bytes = this.from.read(offset, size);
      HEAPU8.set(bytes.subarray(0, size), at);
      return Math.min(bytes.length, size);
    } catch (error) {
      this.faultText = error instanceof Error ? error.message : String(error);
      return -1;
    }
  },
  // UTF-8, no character cut.
  fault(at, room) {
    return new TextEncoder().encodeInto(this.faultText, HEAPU8.subarray(at, at + room)).written;
  },
};

const workbookResult = {
  to: null,
  write(at, size) {
    try {
      this.to(HEAPU8.slice(at, at + size));
      return 0;
    } catch {
      return -1;
    }
  },
};

const FILE_KINDS = ['text', 'zip', 'compound'];

Module['kindOfFile'] = (firstBytes) => {
  const at = _malloc(Math.max(1, firstBytes.length));
  try {
    HEAPU8.set(firstBytes, at);
    return FILE_KINDS[_quenlor_file_kind(at, firstBytes.length)];
  } finally {
    _free(at);
  }
};

function openFile(fileName, source) {
  workbookSource.from = source;
  withTexts([fileName], (at, length) => _quenlor_workbook_open(at, length, source.size));
}

Module['compoundRefusal'] = (fileName, source) => {
  openFile(fileName, source);
  return given(_quenlor_workbook_compound_refusal());
};

function refusedWorkbook(sheets) {
  const refusal = new Refusal(given(_quenlor_workbook_refusal()));
  refusal.sheets = sheets;
  return refusal;
}

Module['WorkbookPass'] = class WorkbookPass {
  // Reads the workbook as far as the header of the sheet named (null: the first with cells) and
  // writes the result's first bytes.
  constructor(fileName, source, sheet, write) {
    openFile(fileName, source);
    workbookResult.to = write;
    const status = withTexts([sheet ?? ''], (at, length) => _quenlor_workbook_start(at, length, sheet === null ? 0 : 1));
    this.sheets = [];
    for (let i = 0, count = _quenlor_workbook_sheet_count(); i < count; ++i) this.sheets.push(given(_quenlor_workbook_sheet(i)));
    this.sheet = given(_quenlor_workbook_chosen()) || null;
    if (status !== 0) throw refusedWorkbook(this.sheets);
  }
  // Writes the next piece of rows, or the rest of the workbook; false once the result is
  // complete.
  step() {
    const status = _quenlor_workbook_step();
    if (status === 2) throw refusedWorkbook(this.sheets);
    return status === 0;
  }
  get rows() {
    return _quenlor_workbook_rows();
  }
  get rowsWithReports() {
    return _quenlor_workbook_rows_with_reports();
  }
  // By the sheet's bytes inflated so far.
  estimate(elapsedMs) {
    return figuresAt(_quenlor_workbook_estimate(elapsedMs / 1000));
  }
  preview() {
    return previewShown();
  }
};
