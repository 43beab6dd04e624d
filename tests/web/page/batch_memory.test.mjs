// A table of a hundred megabytes goes through the batch page in bounded memory: read from the
// file a piece at a time and written a piece at a time to the result, so that the module's
// memory after it is what it is after a table of ten megabytes of the same rows, and the
// downloaded result holds every row.
import assert from 'node:assert/strict';
import { open } from 'node:fs/promises';
import { join } from 'node:path';
import { beforeEach, test } from 'node:test';

import { batchPagePerTest, chooseTable, download, outcome } from './batch_rig.mjs';

const current = batchPagePerTest();
let page;
let folder;
beforeEach(() => {
  ({ page, folder } = current());
});

const NOTE = '备注'.repeat(150); // 900 bytes of UTF-8 a row, carried through

// Writes rows of a client's number and name, one amount, and a long note, to about `megabytes`.
async function writeBigTable(name, megabytes) {
  const path = join(folder, name);
  const file = await open(path, 'w');
  await file.write('编号,姓名,已纳税款,备注\r\n');
  let rows = 0;
  let chunk = '';
  for (let bytes = 0; bytes < megabytes * 1024 * 1024; ++rows) {
    const line = `${100000 + rows},客户${rows % 9973},${rows % 50 === 0 ? '"1.000,00"' : ''},${NOTE}\r\n`;
    bytes += Buffer.byteLength(line);
    chunk += line;
    if (chunk.length > 1 << 20) {
      await file.write(chunk);
      chunk = '';
    }
  }
  await file.write(chunk);
  await file.close();
  return { path, rows };
}

function linesOf(bytes) {
  let lines = 0;
  for (let at = bytes.indexOf(0x0a); at !== -1; at = bytes.indexOf(0x0a, at + 1)) ++lines;
  return lines;
}

async function memoryAfter(table) {
  await chooseTable(page, table.path);
  const shown = await outcome(page, 240000);
  assert.equal(shown.refused, false, shown.refusal);
  return page.evaluate(() => window.quenlorBatch.memoryBytes);
}

test('the module needs no more memory for a hundred megabytes than for ten', { timeout: 600000 }, async () => {
  const small = await writeBigTable('ten.csv', 10);
  const smallMemory = await memoryAfter(small);
  const big = await writeBigTable('hundred.csv', 100);
  const bigMemory = await memoryAfter(big);
  assert.ok(bigMemory <= smallMemory, `${bigMemory} bytes after ${big.rows} rows, ${smallMemory} after ${small.rows}`);
  assert.ok(bigMemory <= 32 * 1024 * 1024, `${bigMemory} bytes`);

  const summary = await page.$eval('#summary', (element) => element.textContent);
  assert.ok(summary.startsWith(`共 ${big.rows.toLocaleString('en-US')} 行`), summary);
  assert.ok(summary.includes(`其中 ${Math.ceil(big.rows / 50).toLocaleString('en-US')} 行有错误信息`), summary);
  const { bytes } = await download(page, folder);
  assert.equal(linesOf(bytes), big.rows + 1);
  const last = bytes.subarray(bytes.lastIndexOf(0x0a, bytes.length - 2) + 1).toString();
  assert.ok(last.startsWith(`${100000 + big.rows - 1},客户${(big.rows - 1) % 9973},,${NOTE},0.00,0.00,`), last.slice(0, 80));
});
