// The batch page on workbooks, made here by Python's openpyxl and xlsxwriter from the example's
// clients: a workbook chosen or dropped gives the outcome and preview that quenlor-batch's own
// run of it gives as a table of text, and for download "<name>-计算结果.xlsx", a workbook whose
// sheet holds beside each client the results held for the example's table; the download is
// quenlor-batch -j 1's result for the same workbook part for part (their deflaters differ: the
// parts the page deflates anew are compared as they inflate, those copied as they stood). A
// workbook of two sheets runs the first, and the other when it is chosen from the list of
// sheets; a workbook whose first sheet has no header is refused and its other sheet can be
// chosen. A long workbook's run says how far it has come and is cancelled at once. An older
// binary workbook, under any name, and zip archives that are no workbook are refused with the
// command line's message.
// quenlor-batch is QUENLOR_BATCH_PROGRAM, else the development build's.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFile, mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, beforeEach, describe, test } from 'node:test';

import { batchPagePerTest, chooseTable, download, dropTable, outcome, shownRows, TOP } from './batch_rig.mjs';
import { sheetCells, zipEntries } from './zip_entries.mjs';

const PROGRAM = resolve(process.env.QUENLOR_BATCH_PROGRAM ?? join(TOP, 'build/dev/app/batch/quenlor-batch'));
const WORKBOOK_TYPE = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';
const RESULT_HEADINGS = ['1.已纳税款', '2.应补税款', '3.应纳税款', '4.应税所得', '5.税前扣除', '6.其它扣除', '7.含税收入', '8.免税收入', '9.收入合计', '错误信息'];

// The workbooks, by Debian's Python (its openpyxl and xlsxwriter): the example's clients with
// plain amounts as numbers and any other text as text, as a bookkeeper's sheet holds them;
// clients.xlsx (openpyxl) one sheet of them all; months.xlsx (xlsxwriter) "一月" with the first
// three, "二月" with the other two; notes-first.xlsx (openpyxl) a sheet "说明" of a line of text
// before "客户" with them all; and archives that are no workbook.
const MAKE_WORKBOOKS = `import csv, re, sys, zipfile
import openpyxl, xlsxwriter
folder = sys.argv[1]
rows = list(csv.reader(open('docs/clients.csv', encoding='utf-8-sig', newline='')))
PLAIN = re.compile(r'-?(0|[1-9][0-9]*)(\\.[0-9]+)?')
def held(text):
    return (float(text) if '.' in text else int(text)) if PLAIN.fullmatch(text) else text
def fill(sheet, records):
    for r, record in enumerate(records, 1):
        for c, text in enumerate(record, 1):
            if text:
                cell = sheet.cell(row=r, column=c, value=held(text) if r > 1 else text)
                if isinstance(cell.value, str):
                    cell.data_type = 's'
book = openpyxl.Workbook()
book.active.title = '客户'
fill(book.active, rows)
book.save(folder + '/clients.xlsx')
book = xlsxwriter.Workbook(folder + '/months.xlsx')
for title, clients in (('一月', rows[1:4]), ('二月', rows[4:])):
    sheet = book.add_worksheet(title)
    for r, record in enumerate([rows[0]] + clients):
        for c, text in enumerate(record):
            if not text:
                continue
            if r > 0 and PLAIN.fullmatch(text):
                sheet.write_number(r, c, held(text))
            else:
                sheet.write_string(r, c, text)
book.close()
book = openpyxl.Workbook()
book.active.title = '说明'
book.active['A1'] = '本工作簿的客户在“客户”表中'
fill(book.create_sheet('客户'), rows)
book.save(folder + '/notes-first.xlsx')
with zipfile.ZipFile(folder + '/table.ods', 'w') as archive:
    archive.writestr('mimetype', 'application/vnd.oasis.opendocument.spreadsheet')
    archive.writestr('content.xml', '<office:document-content/>')
with zipfile.ZipFile(folder + '/photos.zip', 'w') as archive:
    archive.writestr('photo.txt', 'no workbook')
`;

let books;
before(async () => {
  books = await mkdtemp(join(tmpdir(), 'quenlor-workbooks-'));
  execFileSync('/usr/bin/python3', ['-c', MAKE_WORKBOOKS, books], { cwd: TOP });
  // Long enough that its run is seen under way.
  execFileSync('/usr/bin/python3', [join(TOP, 'bench/web/write_workbook.py'), join(books, 'long.xlsx'), '60000']);
});
after(async () => {
  await rm(books, { recursive: true, force: true });
});

const current = batchPagePerTest();
let page;
let folder;
beforeEach(() => {
  ({ page, folder } = current());
});

// quenlor-batch -j 1 on the workbook, into output (a workbook, or with .csv a table of text).
function commandLine(workbook, output, ...options) {
  const run = spawnSync(PROGRAM, ['-q', '-j', '1', ...options, workbook, '-o', output], { encoding: 'utf8' });
  assert.ok(run.status === 0 || run.status === 1, `${PROGRAM} ended with ${run.status}: ${run.stderr}`);
}

// The records of a UTF-8 table with its mark, by Python's CSV reader.
function records(table) {
  const program = `import csv, json, sys
print(json.dumps(list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))))`;
  return JSON.parse(execFileSync('/usr/bin/python3', ['-c', program, table], { encoding: 'utf8' }));
}

// What the preview must show: quenlor-batch's run of the sheet as a table of text, each data
// row its line, the columns that name no field (here the first two), the nine texts, the reports.
function previewOfCommandLine(workbook, ...options) {
  const table = join(folder, 'expected.csv');
  commandLine(workbook, table, ...options);
  const [header, ...rows] = records(table);
  return {
    headings: ['行', ...header.slice(0, 2), ...header.slice(-10)],
    rows: rows.map((cells, i) => ({ line: i + 2, reported: cells.at(-1) !== '', cells: [...cells.slice(0, 2), ...cells.slice(-10)] })),
  };
}

// The sheet's cells a result text must be: an amount a number ("1000.00" the number 1000), an
// empty text no cell, any other text a text.
function asSheetHolds(text) {
  if (text === '') return undefined;
  return /^-?[0-9]+(\.[0-9]+)?$/.test(text) ? { number: String(Number(text)) } : { text };
}

const COLUMNS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';

// Checks that the sheet part holds, after the input's seven columns (H to Q), the result
// headings in its first row and, in each row below, the ten results held for the example's
// clients of the given records (from 1).
function assertResultCells(xml, clients) {
  const expected = records(join(TOP, 'tests/cli/tables/example.expected'));
  const cells = sheetCells(xml);
  RESULT_HEADINGS.forEach((heading, i) => assert.deepEqual(cells.get(`${COLUMNS[7 + i]}1`), { text: heading }));
  clients.forEach((client, row) => {
    const results = expected[client].slice(-10);
    results.forEach((text, i) => {
      const reference = `${COLUMNS[7 + i]}${row + 2}`;
      const cell = cells.get(reference);
      const number = cell?.number === undefined ? cell : { number: String(Number(cell.number)) };
      assert.deepEqual(number, asSheetHolds(text), `${reference}: "${text}"`);
    });
  });
}

// The page's result beside the command line's: the same parts in the same order, each the same
// bytes once inflated, with the same CRC-32; the parts the tier copies the very bytes stored.
// Says whether the whole files are the same bytes.
function assertSameWorkbook(pageResult, commandLineResult, rewritten) {
  const ours = zipEntries(pageResult);
  const theirs = zipEntries(commandLineResult);
  assert.deepEqual(ours.map(({ name }) => name), theirs.map(({ name }) => name));
  ours.forEach((entry, i) => {
    assert.ok(entry.data.equals(theirs[i].data), `${entry.name} inflates to other bytes`);
    assert.equal(entry.crc, theirs[i].crc, entry.name);
    if (!rewritten.includes(entry.name)) assert.ok(entry.raw.equals(theirs[i].raw), `${entry.name} was not copied as it stood`);
  });
  return pageResult.equals(commandLineResult);
}

const resultType = () => page.evaluate(() => window.quenlorBatch.resultType);
const sheetChoice = () =>
  page.evaluate(() => {
    const list = document.getElementById('sheet');
    return {
      shown: !document.getElementById('sheet-choice').hidden,
      label: [...list.labels].map((label) => label.textContent),
      options: [...list.options].map((option) => option.value),
      chosen: list.value,
    };
  });

describe('a workbook', () => {
  test('chosen through the file input: the outcome and the preview of its run', async () => {
    const workbook = join(books, 'clients.xlsx');
    await chooseTable(page, workbook);
    const shown = await outcome(page);
    assert.equal(shown.refused, false, shown.refusal);
    assert.equal(shown.summary, '共 5 行，其中 1 行有错误信息（见结果的“错误信息”一栏）。');
    assert.equal(await page.$eval('#outcome-title', (title) => title.textContent), 'clients.xlsx 的计算结果');
    const expected = previewOfCommandLine(workbook);
    assert.deepEqual(await page.$$eval('#preview thead th', (cells) => cells.map((cell) => cell.textContent)), expected.headings);
    assert.deepEqual(await shownRows(page), expected.rows);
    // A number cell enters its value as the file stores it.
    assert.equal(expected.rows[1].cells[2], '3500.5');
    assert.equal((await sheetChoice()).shown, false, 'a list of one sheet');
  });

  test('dropped on the page: its result is a workbook of that name whose sheet holds the results, the command line\'s', async () => {
    const workbook = join(books, 'clients.xlsx');
    await dropTable(page, workbook);
    const shown = await outcome(page);
    assert.equal(shown.refused, false, shown.refusal);
    const result = await download(page, folder);
    assert.equal(result.name, 'clients-计算结果.xlsx');
    assert.equal(await resultType(), WORKBOOK_TYPE);
    const sheet = zipEntries(result.bytes).find(({ name }) => name === 'xl/worksheets/sheet1.xml');
    assertResultCells(sheet.data.toString('utf8'), [1, 2, 3, 4, 5]);

    const theirs = join(folder, 'command-line.xlsx');
    commandLine(workbook, theirs);
    const identical = assertSameWorkbook(result.bytes, await readFile(theirs), ['xl/worksheets/sheet1.xml', 'xl/styles.xml']);
    console.log(`# the page's workbook is the command line's byte for byte: ${identical ? 'yes' : 'no, part for part'}`);
  });

  test('of two sheets runs the first, and the other when it is chosen; its result is the command line\'s', async () => {
    const workbook = join(books, 'months.xlsx');
    await chooseTable(page, workbook);
    assert.equal((await outcome(page)).refused, false);
    assert.deepEqual(await sheetChoice(), { shown: true, label: ['工作表'], options: ['一月', '二月'], chosen: '一月' });
    assert.equal(await page.$eval('#outcome-title', (title) => title.textContent), 'months.xlsx（工作表“一月”） 的计算结果');
    assert.deepEqual((await shownRows(page)).map(({ cells }) => cells[0]), ['1001', '1002', '1003']);

    // The list as a keyboard works it: the next sheet, and the workbook runs again.
    await page.focus('#sheet');
    await page.keyboard.press('ArrowDown');
    await page.waitForFunction(() => document.getElementById('outcome-title').textContent.includes('二月'), { polling: 50 });
    const shown = await outcome(page);
    assert.equal(shown.summary, '共 2 行，其中 1 行有错误信息（见结果的“错误信息”一栏）。');
    assert.equal((await sheetChoice()).chosen, '二月');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'sheet', 'the focus left the list of sheets');
    const expected = previewOfCommandLine(workbook, '--sheet', '二月');
    assert.deepEqual(await shownRows(page), expected.rows);

    const result = await download(page, folder);
    assert.equal(result.name, 'months-计算结果.xlsx');
    const entries = zipEntries(result.bytes);
    const part = (name) => entries.find((entry) => entry.name === name).data.toString('utf8');
    assertResultCells(part('xl/worksheets/sheet2.xml'), [4, 5]);
    assert.equal(sheetCells(part('xl/worksheets/sheet1.xml')).has('H1'), false, 'the sheet not run has results');
    const theirs = join(folder, 'command-line.xlsx');
    commandLine(workbook, theirs, '--sheet', '二月');
    assertSameWorkbook(result.bytes, await readFile(theirs), ['xl/worksheets/sheet2.xml', 'xl/styles.xml']);
  });

  test('whose first sheet has no header is refused, and its other sheet can be chosen', async () => {
    await chooseTable(page, join(books, 'notes-first.xlsx'));
    const refused = await outcome(page);
    assert.equal(refused.refused, true);
    assert.match(refused.refusal, /^notes-first\.xlsx:1: the header names no field: .*the sheet "说明" was read \(the workbook's sheets are "说明", "客户"\)/);
    assert.deepEqual(await sheetChoice(), { shown: true, label: ['工作表'], options: ['说明', '客户'], chosen: '说明' });
    await page.select('#sheet', '客户');
    const shown = await outcome(page);
    assert.equal(shown.refused, false, shown.refusal);
    assert.equal(shown.summary, '共 5 行，其中 1 行有错误信息（见结果的“错误信息”一栏）。');
    assert.equal(await page.$eval('#outcome-title', (title) => title.textContent), 'notes-first.xlsx（工作表“客户”） 的计算结果');
  });

  test('then a table of text: the list of sheets goes, and the table\'s result is a table', async () => {
    await chooseTable(page, join(books, 'months.xlsx'));
    await outcome(page);
    assert.equal((await sheetChoice()).shown, true);
    await chooseTable(page, join(TOP, 'docs/clients.csv'));
    await page.waitForFunction(() => document.getElementById('outcome-title').textContent.startsWith('clients.csv'), { polling: 50 });
    assert.equal((await sheetChoice()).shown, false);
    const result = await download(page, folder);
    assert.equal(result.name, 'clients-计算结果.csv');
    assert.equal(await resultType(), 'text/csv');
    assert.ok(result.bytes.equals(await readFile(join(TOP, 'tests/cli/tables/example.expected'))));
  });
});

describe('a long workbook', () => {
  test('says how far its sheet has come, and Cancel ends its run at once', async () => {
    await chooseTable(page, join(books, 'long.xlsx'));
    await page.waitForFunction(() => /^已计算 [1-9][0-9,]* 行，已读取表格的 [0-9]+%/.test(document.getElementById('progress-text').textContent), {
      timeout: 60000,
      polling: 20,
    });
    const bar = await page.$eval('#bar', (element) => element.getAttribute('value'));
    assert.ok(Number(bar) > 0 && Number(bar) < 1, `the bar stands at ${bar}`);
    assert.equal(page.workers().length, 1);
    await page.click('#cancel');
    assert.equal(await page.$eval('#notice', (element) => element.textContent), '已取消 long.xlsx 的计算，没有结果。');
    for (const until = Date.now() + 10000; page.workers().length > 0; ) {
      assert.ok(Date.now() < until, 'the worker still runs');
      await new Promise((resume) => setTimeout(resume, 20));
    }
  });
});

describe('a file the command line refuses as no workbook it reads', () => {
  const xls = join(TOP, 'tests/tables/data/clients.xls');
  const refused = [
    {
      name: 'clients.csv',
      from: xls,
      message:
        'clients.csv: the file is an older binary workbook (.xls or .et), which is not read here: save it as an .xlsx workbook or as CSV, and run that',
    },
    {
      name: 'clients.et',
      from: xls,
      message:
        'clients.et: the file is an older binary workbook (.xls or .et), which is not read here: save it as an .xlsx workbook or as CSV, and run that',
    },
    {
      name: 'table.xlsx',
      from: 'table.ods',
      message:
        'table.xlsx: the file is a spreadsheet in the open document format (.ods), which is not read here: save it as an .xlsx workbook or as CSV, and run that',
    },
    { name: 'photos.zip', from: 'photos.zip', message: 'photos.zip: the file is a zip archive but no workbook: it has no workbook part' },
  ];
  for (const { name, from, message } of refused) {
    test(`${name} gives its message, and the page takes the next file`, async () => {
      const path = join(folder, name);
      await copyFile(from.startsWith('/') ? from : join(books, from), path);
      await chooseTable(page, path);
      const shown = await outcome(page);
      assert.equal(shown.refused, true);
      assert.equal(shown.refusal, message);
      assert.ok(shown.announced.includes(message), shown.announced);
      assert.equal((await sheetChoice()).shown, false);

      await chooseTable(page, join(books, 'clients.xlsx'));
      const next = await outcome(page);
      assert.equal(next.refused, false, next.refusal);
    });
  }
});
