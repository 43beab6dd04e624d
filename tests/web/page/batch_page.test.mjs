// The batch page: a table chosen through the file input or dropped on the page gives, as a
// download, byte for byte what quenlor-batch writes for it with its default options (the
// tables its results are held to: a GBK table with a failing row, a spreadsheet's "Unicode
// text", UTF-8 with its mark, every character of GB18030's two-byte range); the outcome's
// counts and first rows; a table refused with the command line's message, after which the page
// goes on; Cancel; the policy that allows no request.
import assert from 'node:assert/strict';
import { readFile, writeFile } from 'node:fs/promises';
import { basename, join } from 'node:path';
import { beforeEach, describe, test } from 'node:test';

import { DEADLINE_MS } from './browser.mjs';
import {
  batchPagePerTest,
  chooseTable,
  commandLineCases,
  countedRows,
  download,
  dropTable,
  outcome,
  shownRows,
  TOP,
  writeTable,
} from './batch_rig.mjs';

const current = batchPagePerTest();
let page;
let folder;
let errors;
beforeEach(() => {
  ({ page, folder, errors } = current());
});

const grouped = (count) => count.toLocaleString('en-US');

// Waits for what the browser tells the rig only after a while.
async function until(holds, what) {
  for (const deadline = Date.now() + DEADLINE_MS; !holds(); ) {
    if (Date.now() > deadline) assert.fail(what);
    await new Promise((resume) => setTimeout(resume, 20));
  }
}

describe('the result is what quenlor-batch writes', () => {
  const cases = commandLineCases();
  test('the cases run with the default options are many, a GBK one and a UTF-16 one among them', () => {
    const names = cases.map(({ name }) => name);
    for (const name of ['example', 'gbk_crlf', 'gbk_ascii_header', 'unicode_text', 'utf8_bom', 'gb18030_every_character'])
      assert.ok(names.includes(name), name);
  });

  for (const { name, table, expected, status } of cases) {
    test(`${name}: chosen through the file input`, async () => {
      await chooseTable(page, table);
      const shown = await outcome(page);
      assert.equal(shown.refused, false, shown.refusal);
      const { rows, rowsWithReports } = countedRows(expected);
      assert.equal(rowsWithReports > 0, status === 1);
      assert.ok(shown.summary.startsWith(`共 ${grouped(rows)} 行，`), shown.summary);
      if (rowsWithReports > 0) assert.ok(shown.summary.includes(`其中 ${grouped(rowsWithReports)} 行有错误信息`), shown.summary);
      else assert.ok(shown.summary.includes('每一行都没有错误信息'), shown.summary);
      const result = await download(page, folder);
      const dot = basename(table).lastIndexOf('.');
      assert.equal(result.name, `${basename(table).slice(0, dot)}-计算结果${basename(table).slice(dot)}`);
      assert.ok(result.bytes.equals(await readFile(expected)), `the download differs from ${expected}`);
    });
  }

  test('a GBK table dropped on the page', async () => {
    const table = join(TOP, 'tests/cli/tables/gbk-crlf.csv');
    await dropTable(page, table);
    const shown = await outcome(page);
    assert.equal(shown.refused, false, shown.refusal);
    const result = await download(page, folder);
    assert.equal(result.name, 'gbk-crlf-计算结果.csv');
    assert.ok(result.bytes.equals(await readFile(join(TOP, 'tests/cli/tables/gbk_crlf.expected'))));
  });

  test('a spreadsheet\'s "Unicode text" dropped on the page, then a second table at once', async () => {
    await dropTable(page, join(TOP, 'tests/cli/tables/unicode-text.txt'));
    await outcome(page);
    const first = await download(page, folder);
    assert.equal(first.name, 'unicode-text-计算结果.txt');
    assert.ok(first.bytes.equals(await readFile(join(TOP, 'tests/cli/tables/unicode_text.expected'))));
    await dropTable(page, join(TOP, 'docs/clients.csv'));
    await page.waitForFunction(() => document.getElementById('outcome-title').textContent.startsWith('clients.csv'));
    const second = await download(page, folder);
    assert.equal(second.name, 'clients-计算结果.csv');
    assert.ok(second.bytes.equals(await readFile(join(TOP, 'tests/cli/tables/example.expected'))));
  });
});

describe('the outcome', () => {
  test('counts the rows and those with a report, and shows the first rows with their fields and reports', async () => {
    await chooseTable(page, join(TOP, 'docs/clients.csv'));
    const shown = await outcome(page);
    assert.equal(shown.summary, '共 5 行，其中 1 行有错误信息（见结果的“错误信息”一栏）。');
    assert.ok(shown.announced.includes(shown.summary), shown.announced);
    const headings = await page.$$eval('#preview thead th', (cells) => cells.map((cell) => cell.textContent));
    assert.deepEqual(headings, [
      '行', '客户编号', '姓名', '1.已纳税款', '2.应补税款', '3.应纳税款', '4.应税所得', '5.税前扣除', '6.其它扣除', '7.含税收入',
      '8.免税收入', '9.收入合计', '错误信息',
    ]);
    const rows = await shownRows(page);
    assert.deepEqual(rows.map(({ line, reported }) => [line, reported]), [[2, false], [3, false], [4, false], [5, false], [6, true]]);
    assert.deepEqual(rows[0].cells, ['1001', '张三', '1000', '0', '1000.00', '12222.21', '42000.00', '0.00', '54222.21', '0.00', '54222.21', '']);
    // Money as spreadsheets group it is entered without its separators.
    assert.equal(rows[2].cells[2], '1000.00');
    assert.equal(rows[4].cells.at(-1), "'1200元' is not a valid floating point value.");
    assert.equal(await page.$eval('#preview caption', (caption) => caption.textContent), '结果的全部 5 行');

    await page.click('#only-reported');
    assert.deepEqual((await shownRows(page)).map(({ line }) => line), [6]);
    assert.equal(await page.$eval('#preview caption', (caption) => caption.textContent), '有错误信息的全部 1 行');
    await page.click('#only-reported');
    assert.equal((await shownRows(page)).length, 5);
  });

  test('of a long table shows its first hundred rows, and the first hundred with a report', async () => {
    const rows = [];
    for (let i = 0; i < 5000; ++i) rows.push([`c${i}`, i % 7 === 3 ? 'x' : String(i), '0']);
    const table = await writeTable(folder, 'long.csv', '编号,已纳税款,应补税款', rows);
    await chooseTable(page, table);
    const shown = await outcome(page);
    assert.equal(shown.summary, '共 5,000 行，其中 714 行有错误信息（见结果的“错误信息”一栏）。');
    const first = await shownRows(page);
    assert.deepEqual(first.map(({ line }) => line), Array.from({ length: 100 }, (_, i) => i + 2));
    assert.equal(await page.$eval('#preview caption', (caption) => caption.textContent), '结果的前 100 行（共 5,000 行）');
    await page.click('#only-reported');
    const reported = await shownRows(page);
    assert.deepEqual(reported.map(({ line }) => line), Array.from({ length: 100 }, (_, i) => 7 * i + 5));
    assert.ok(reported.every((row) => row.reported && row.cells[0] === `c${row.line - 2}`));
    assert.equal(await page.$eval('#preview caption', (caption) => caption.textContent), '有错误信息的前 100 行（共 714 行）');
  });

  test('of a table without a report says so, and shows no row when asked for those with one', async () => {
    await chooseTable(page, join(TOP, 'tests/cli/tables/no-reports.csv'));
    const shown = await outcome(page);
    assert.equal(shown.summary, '共 59 行，每一行都没有错误信息。');
    await page.click('#only-reported');
    assert.deepEqual(await shownRows(page), []);
    assert.equal(await page.$eval('#preview caption', (caption) => caption.textContent), '没有一行有错误信息');
  });
});

describe('a table the command line refuses', () => {
  // Each with the message quenlor-batch gives after "quenlor-batch: ", the file's name first.
  const refused = [
    { name: 'open-quote.csv', bytes: 'name,tax_paid\nA,"1000\nB,2\n', message: 'open-quote.csv:2:3: a quoted cell starts here and is never closed' },
    {
      name: 'no-field.csv',
      bytes: 'name,amount\nA,1\n',
      message:
        'no-field.csv:1: the header names no field: a table needs a column for one of the fields 1 已纳税款 (tax_paid), 2 应补税款 (tax_due), 5 税前扣除 (pretax_deduction), 6 其它扣除 (other_deductions), 8 免税收入 (exempt_income); does the table start with its header row?; its cells were taken as separated by commas (from the file\'s name): where another character separates them, a first line such as "sep=;" names it',
    },
    { name: 'empty.csv', bytes: '', message: 'empty.csv: the table is empty: it has no header row' },
    { name: 'wide.csv', bytes: '姓名,已纳税款\n张三,1\n李四,2,3\n', message: 'wide.csv:3: the record has 3 cells, the header only 2: every column needs a heading' },
    {
      name: 'two-columns.csv',
      bytes: '1.已纳税款：,tax_paid\n1,2\n',
      message: 'two-columns.csv:1: columns 1 and 2 both name field 1 (已纳税款): "1.已纳税款：" and "tax_paid"',
    },
    {
      name: 'no-text.csv',
      bytes: Buffer.concat([Buffer.from('姓名,已纳税款\n'), Buffer.from([0xff, 0x2c, 0x31, 0x0a])]),
      message: 'no-text.csv: byte offset 20: the byte 0xFF is not UTF-8 text, nor GB18030 text',
    },
    // Bytes a browser reads as a second way to write a character, which glibc refuses.
    {
      name: 'euro.csv',
      bytes: Buffer.from([0xd0, 0xd5, 0xc3, 0xfb, 0x2c, 0x31, 0x0d, 0x0a, 0xd5, 0xc5, 0x80, 0x2c, 0x31, 0x0d, 0x0a]),
      message: 'euro.csv: byte offset 10: the byte 0x80 is not GB18030 text, nor is the table UTF-8 (from byte offset 0)',
    },
    {
      name: 'four-byte-twin.csv',
      bytes: Buffer.from([0xd0, 0xd5, 0xc3, 0xfb, 0x2c, 0x31, 0x0d, 0x0a, 0x82, 0x35, 0x90, 0x37, 0x2c, 0x31, 0x0d, 0x0a]),
      message: 'four-byte-twin.csv: byte offset 8: the byte 0x82 is not GB18030 text, nor is the table UTF-8 (from byte offset 0)',
    },
  ];
  for (const { name, bytes, message } of refused) {
    test(`${name} gives its message, and the page takes the next table`, async () => {
      const path = join(folder, name);
      await writeFile(path, bytes);
      await chooseTable(page, path);
      const shown = await outcome(page);
      assert.equal(shown.refused, true);
      assert.equal(shown.refusal, message);
      assert.ok(shown.announced.includes(message), shown.announced);
      assert.equal(await page.$eval('#refusal', (element) => element.lang), 'en');
      assert.equal(await page.$eval('#outcome', (element) => element.hidden), true, 'an outcome beside the refusal');

      await chooseTable(page, join(TOP, 'docs/clients.csv'));
      const next = await outcome(page);
      assert.equal(next.refused, false);
      assert.equal(await page.$eval('#refused', (element) => element.hidden), true);
      const result = await download(page, folder);
      assert.ok(result.bytes.equals(await readFile(join(TOP, 'tests/cli/tables/example.expected'))));
    });
  }
});

describe('Cancel', () => {
  test('ends the run at once, leaves no result, and the next table goes through', async () => {
    const rows = [];
    for (let i = 0; i < 400000; ++i) rows.push([`客户${i}`, `${i}.25`, `${i % 977}`, '36000', '', '']);
    const table = await writeTable(folder, 'big.csv', '姓名,已纳税款,应补税款,税前扣除,其它扣除,免税收入', rows);
    await chooseTable(page, table);
    await page.waitForFunction(() => /已计算 [1-9]/.test(document.getElementById('progress-text').textContent), {
      timeout: 60000,
      polling: 50,
    });
    assert.equal(page.workers().length, 1);
    await page.click('#cancel');
    const after = await page.evaluate(() => ({
      work: document.getElementById('work').hidden,
      outcome: document.getElementById('outcome').hidden,
      notice: document.getElementById('notice').textContent,
      focus: document.activeElement.id,
      announced: document.getElementById('announce').textContent,
    }));
    assert.deepEqual(after, {
      work: true,
      outcome: true,
      notice: '已取消 big.csv 的计算，没有结果。',
      focus: 'choose',
      announced: '已取消 big.csv 的计算，没有结果。',
    });
    await until(() => page.workers().length === 0, 'the worker still runs');

    await chooseTable(page, join(TOP, 'tests/cli/tables/utf8-bom.csv'));
    const next = await outcome(page);
    assert.equal(next.refused, false);
    const result = await download(page, folder);
    assert.ok(result.bytes.equals(await readFile(join(TOP, 'tests/cli/tables/utf8_bom.expected'))));
  });
});

describe('a second table', () => {
  test('taken while one is run ends that one, and its own result is the one offered', async () => {
    const rows = [];
    for (let i = 0; i < 300000; ++i) rows.push([`客户${i}`, `${i}.25`, `${i % 977}`]);
    await chooseTable(page, await writeTable(folder, 'big.csv', '姓名,已纳税款,应补税款', rows));
    await page.waitForFunction(() => /已计算 [1-9]/.test(document.getElementById('progress-text').textContent), {
      timeout: 60000,
      polling: 50,
    });
    await dropTable(page, join(TOP, 'tests/cli/tables/gbk-ascii-header.csv'));
    const shown = await outcome(page);
    assert.equal(shown.refused, false);
    assert.equal(await page.$eval('#outcome-title', (element) => element.textContent), 'gbk-ascii-header.csv 的计算结果');
    const result = await download(page, folder);
    assert.equal(result.name, 'gbk-ascii-header-计算结果.csv');
    assert.ok(result.bytes.equals(await readFile(join(TOP, 'tests/cli/tables/gbk_ascii_header.expected'))));
    await until(() => page.workers().length === 0, 'a worker still runs');
  });
});

describe('the page', () => {
  test('is Chinese, and its policy allows no request but its worker from a blob: URL', async () => {
    const { lang, policy, scripts } = await page.evaluate(() => ({
      lang: document.documentElement.lang,
      policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]').content,
      scripts: [...document.scripts].map((script) => script.src),
    }));
    assert.equal(lang, 'zh-CN');
    assert.equal(
      policy,
      "default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; style-src 'unsafe-inline'; img-src data:; worker-src blob:",
    );
    // The page's script, and the worker's script and its wasm, which are no scripts to run here.
    assert.deepEqual(scripts, ['', '', '']);
    // A request the page might try is refused by the policy before it leaves: none is made.
    const refused = await page.evaluate(async () => {
      try {
        await fetch('https://example.com/');
        return false;
      } catch {
        return true;
      }
    });
    assert.equal(refused, true);
    // The console says so, a moment later, in a line or two.
    const isViolation = (error) => error.includes('https://example.com/') && /Content Security Policy/i.test(error);
    await until(() => errors.some(isViolation), 'no report of the policy');
    await new Promise((resume) => setTimeout(resume, 200));
    const others = errors.filter((error) => !error.includes('https://example.com/'));
    errors.splice(0, errors.length, ...others);
  });
});
