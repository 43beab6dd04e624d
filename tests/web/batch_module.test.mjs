// The batch page's module under node, whose TextDecoder reads GB18030 as a browser's does: the
// tables quenlor-batch is held to, handed in pieces of every size (a piece of one byte cuts
// every character), give its results byte for byte; GB18030 sequences that are no text, or a
// second way to write a character, are refused at their offset; the preview's rows; the
// estimate of how far a table has come and the heading of the reports; what a file is from its
// first bytes, and a workbook read and written a stretch at a time, never whole, through the
// inflate and deflate that the page hands the module. The rules themselves are tested in C++;
// this tests the crossing and the browser's converter.
// Run by CTest in the WebAssembly build, with QUENLOR_BATCH_JS naming the module.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { describe, test } from 'node:test';

import { Deflate, Inflate } from 'fflate';

const TOP = resolve(import.meta.dirname, '../..');
const QuenlorBatch = createRequire(import.meta.url)(process.env.QUENLOR_BATCH_JS);
const core = QuenlorBatch({ rawDeflate: { Inflate, Deflate } });
await core.ready;

// The result of the bytes handed in pieces of the given size, or the refusal's message.
function run(name, bytes, piece) {
  const table = new core.TablePass(name);
  const parts = [];
  try {
    for (let at = 0; at < bytes.length; at += piece) parts.push(table.feed(bytes.subarray(at, at + piece)));
    parts.push(table.finish());
  } catch (error) {
    if (!(error instanceof core.Refusal)) throw error;
    return { refusal: error.message, table };
  }
  return { result: Buffer.concat(parts), table };
}

const cases = JSON.parse(
  execFileSync('python3', ['-c', `import json, sys; sys.path.insert(0, 'tests/cli'); import cases
print(json.dumps(cases.CASES + cases.GB18030_CASES))`], { cwd: TOP, encoding: 'utf8' }),
).filter(([, , options]) => options.every((option, i) => (i % 2 === 0 ? option === '-j' : /^\d+$/.test(option))));

describe('the tables of quenlor-batch', () => {
  for (const [name, table] of cases) {
    test(`${name}, in pieces of every size`, () => {
      const bytes = readFileSync(join(TOP, table));
      const expected = readFileSync(join(TOP, `tests/cli/tables/${name}.expected`));
      for (const piece of [1, 2, 3, 5, 4096, core.pieceBytes()]) {
        const { result, refusal } = run(table.split('/').pop(), bytes, piece);
        assert.equal(refusal, undefined);
        assert.ok(result.equals(expected), `${name} in pieces of ${piece}`);
      }
    });
  }
});

describe('GB18030', () => {
  const header = Buffer.from([0xd0, 0xd5, 0xc3, 0xfb, 0x2c, 0x31, 0x0d, 0x0a]); // 姓名,1
  const refused = [
    ['the byte 0x80, which a browser reads as the euro sign of A2 E3', [0xd5, 0xc5, 0x80], 10, 0x80],
    ['A3 A0, which a browser reads as the ideographic space of A1 A1', [0xa3, 0xa0], 8, 0xa3],
    ['82 35 90 37, which a browser reads as the character of FE 59', [0x82, 0x35, 0x90, 0x37], 8, 0x82],
    ['84 31 82 36, which a browser reads as the character of A6 D9', [0x84, 0x31, 0x82, 0x36], 8, 0x84],
    ['a four-byte form beyond the plane\'s', [0x84, 0x31, 0xa5, 0x30], 8, 0x84],
    ['a trail that is no trail', [0xd5, 0x20], 8, 0xd5],
    ['0xFF', [0xff], 8, 0xff],
  ];
  for (const [what, bytes, offset, byte] of refused) {
    test(`refuses ${what}, at its offset`, () => {
      const table = Buffer.concat([header, Buffer.from(bytes), Buffer.from(',1\r\n')]);
      for (const piece of [1, 3, 4096]) {
        const hex = byte.toString(16).toUpperCase();
        assert.equal(
          run('t.csv', table, piece).refusal,
          `t.csv: byte offset ${offset}: the byte 0x${hex} is not GB18030 text, nor is the table UTF-8 (from byte offset 0)`,
        );
      }
    });
  }

  test('reads U+FFFD from its own four bytes, and a character cut off by the end is no text', () => {
    const replacement = Buffer.concat([header, Buffer.from([0x84, 0x31, 0x81, 0x30]), Buffer.from(',1\r\n')]);
    const { result } = run('t.csv', replacement, 1);
    assert.ok(result.includes(Buffer.from([0x84, 0x31, 0x81, 0x30, 0x2c, 0x31, 0x2c, 0x31, 0x2c])));
    const cut = Buffer.concat([header, Buffer.from([0xd5, 0xc5, 0x2c, 0x31, 0x0d, 0x0a, 0x81, 0x30, 0x81])]);
    assert.equal(
      run('t.csv', cut, 2).refusal,
      't.csv: byte offset 14: the byte 0x81 is not GB18030 text, nor is the table UTF-8 (from byte offset 0)',
    );
  });
});

test('the preview holds the first rows, the columns that name no field, the nine fields and the reports', () => {
  const { table } = run('clients.csv', readFileSync(join(TOP, 'docs/clients.csv')), 7);
  const preview = table.preview();
  assert.deepEqual(preview.headings, [
    '客户编号', '姓名', '1.已纳税款', '2.应补税款', '3.应纳税款', '4.应税所得', '5.税前扣除', '6.其它扣除', '7.含税收入', '8.免税收入',
    '9.收入合计', '错误信息',
  ]);
  assert.deepEqual(preview.first.map(({ line, reported }) => [line, reported]), [[2, false], [3, false], [4, false], [5, false], [6, true]]);
  assert.deepEqual(preview.reported.map(({ line }) => line), [6]);
  assert.deepEqual(preview.first[1].cells, ['1002', '李四', '3500.50', '1200', '4700.50', '32939.38', '42000', '1800', '76739.38', '500', '77239.38', '']);
  assert.equal(table.rows, 5);
  assert.equal(table.rowsWithReports, 1);
  assert.equal(table.delimiter, 'comma');
});

test('headings as spreadsheets write them and grouped money are read as on the command line', () => {
  const { result, table } = run('t.csv', Buffer.from('客户编号,1、已纳税款（元）,应补税款(元)\n0001,"36,000.00",200\n,,\n'), 5);
  assert.ok(result.toString().startsWith('客户编号,1、已纳税款（元）,应补税款(元),1.已纳税款,'), result.toString());
  assert.ok(result.toString().includes('\n0001,"36,000.00",200,36000.00,200,36200.00,'), result.toString());
  assert.equal(table.rows, 1);
  assert.equal(table.rowsWithReports, 0);
  assert.match(
    run('t.csv', Buffer.from('客户编号,已纳税款（上年）\n0001,1000\n'), 5).refusal,
    /^t\.csv:1: column 2: the heading "已纳税款（上年）" holds the name of field 1/,
  );
});

test('the delimiter crosses as the tier finds it, whatever the file name implies', () => {
  for (const [name, text, delimiter, start] of [
    ['t.csv', 'name\ttax_paid\na\t1\n', 'tab', 'name\ttax_paid\t1.已纳税款\t'],
    ['t.csv', 'name;tax_paid\na;1\n', 'semicolon', 'name;tax_paid;1.已纳税款;'],
    ['t.tsv', 'sep=|\nname|tax_paid\na|1\n', 'other', 'sep=|\nname|tax_paid|1.已纳税款|'],
  ]) {
    const { result, table } = run(name, Buffer.from(text), 3);
    assert.ok(result.toString().startsWith(start), result.toString());
    assert.equal(table.delimiter, delimiter);
  }
});

test('the estimate crosses as the tier gives it, null where it cannot tell', () => {
  const bytes = readFileSync(join(TOP, 'docs/clients.csv'));
  const { table } = run('clients.csv', bytes, 7);
  const cases = [
    // [the table's size, the time since it began, what the tier tells]
    [bytes.length * 4, 2000, { percentRead: 25, rowsPerSecond: 2, secondsLeft: 6 }],
    [bytes.length, 2000, { percentRead: 100, rowsPerSecond: 2, secondsLeft: null }],
    [bytes.length * 4, 10, { percentRead: 25, rowsPerSecond: null, secondsLeft: null }],
    [0, 500, { percentRead: null, rowsPerSecond: 10, secondsLeft: null }],
    [2 ** 40, 4000, { percentRead: 0, rowsPerSecond: 1, secondsLeft: null }],
    [bytes.length * 200, 1000, { percentRead: 0, rowsPerSecond: 5, secondsLeft: 199 }],
  ];
  for (const [tableBytes, elapsedMs, told] of cases) {
    assert.deepEqual(table.estimate(tableBytes, elapsedMs), told, `${tableBytes} bytes after ${elapsedMs} ms`);
  }
  assert.equal(core.redrawEveryMs(), 250);
});

test('the heading of the reports is the preview\'s last', () => {
  const { table } = run('clients.csv', readFileSync(join(TOP, 'docs/clients.csv')), 4096);
  assert.equal(core.reportsHeading(), '错误信息');
  assert.equal(table.preview().headings.at(-1), core.reportsHeading());
});

test('what a file is, from its first bytes', () => {
  for (const [bytes, kind] of [
    [[0x50, 0x4b, 0x03, 0x04, 0x14, 0x00, 0x00, 0x00], 'zip'],
    [[0x50, 0x4b, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00], 'zip'],
    [[0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1], 'compound'],
    [[0xd0, 0xcf, 0x11, 0xe0], 'text'],
    [[...Buffer.from('PK,tax_paid\n')], 'text'],
    [[], 'text'],
  ]) {
    assert.equal(core.kindOfFile(Uint8Array.from(bytes)), kind, Buffer.from(bytes).toString('hex'));
  }
});

test('a workbook is read a stretch at a time and its result written a piece at a time', () => {
  const folder = mkdtempSync(join(tmpdir(), 'quenlor-batch-module-'));
  try {
    const path = join(folder, 'clients.xlsx');
    execFileSync('/usr/bin/python3', [join(TOP, 'bench/web/write_workbook.py'), path, '30000']);
    const bytes = readFileSync(path);
    const reads = [];
    const source = {
      size: bytes.length,
      read(offset, length) {
        reads.push(length);
        return bytes.subarray(offset, offset + length);
      },
    };
    const writes = [];
    const pass = new core.WorkbookPass('clients.xlsx', source, null, (written) => writes.push(written));
    assert.deepEqual([pass.sheets, pass.sheet], [['客户'], '客户']);
    while (pass.step());
    assert.equal(pass.rows, 30000);
    assert.ok(pass.rowsWithReports > 0 && pass.rowsWithReports < 1000, String(pass.rowsWithReports));
    // Stretches of 64 KiB and a part's local header at most.
    assert.ok(Math.max(...reads) <= 65536 + 1024, `a read of ${Math.max(...reads)} bytes`);
    assert.ok(reads.reduce((sum, length) => sum + length, 0) < 1.5 * bytes.length, 'the file read more than once');
    assert.ok(writes.length > 2 && writes.every((written) => written.length <= 2 << 20), `writes ${writes.map((w) => w.length)}`);
    const result = Buffer.concat(writes);
    assert.equal(core.kindOfFile(result.subarray(0, 8)), 'zip');
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('a compound file is refused with what it is and what to do', () => {
  const bytes = readFileSync(join(TOP, 'tests/tables/data/clients.xls'));
  const source = { size: bytes.length, read: (offset, length) => bytes.subarray(offset, offset + length) };
  assert.equal(
    core.compoundRefusal('clients.xls', source),
    'clients.xls: the file is an older binary workbook (.xls or .et), which is not read here: save it as an .xlsx workbook or as CSV, and run that',
  );
});
