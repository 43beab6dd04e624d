// The page on paper: printed to PDF from a desktop and from a phone, one page holds the nine
// fields and the whole help text, its last line included (read back with poppler's
// pdftotext); in print media the help text needs no scroll bar, and the focused box shows no
// caret, focus colour or selection.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { launch, openPage } from './browser.mjs';

const LAST_HELP_LINE = '\u3000'.repeat(15) + '2012-2-23';

let chromium;
let folder;
before(async () => {
  chromium = await launch();
  folder = await mkdtemp(join(tmpdir(), 'quenlor-print-'));
});
after(async () => {
  await chromium.close();
  await rm(folder, { recursive: true, force: true });
});

// The pages of the PDF the page prints to, each as its text.
async function printed(page, name) {
  const file = join(folder, `${name}.pdf`);
  await writeFile(file, await page.pdf({ format: 'A4' }));
  return execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' }).split('\f').filter((text) => text.trim() !== '');
}

for (const [name, viewport] of [
  ['a desktop', { width: 1280, height: 800 }],
  ['a phone', { width: 390, height: 844, scale: 3, mobile: true }],
]) {
  test(`printed from ${name}: the fields and the whole help text on one page`, async () => {
    const { page, requests, errors } = await openPage(chromium.browser, viewport);
    await page.keyboard.type('1000');
    const pages = await printed(page, name.replace(/\W/g, '-'));
    assert.equal(pages.length, 1, `${pages.length} pages`);
    const lines = pages[0].split('\n').map((line) => line.trim());
    for (const text of ['1.已纳税款：', '9.收入合计：', '12222.21', '54222.21', '9～12月计税标准：']) {
      assert.ok(pages[0].includes(text), `no ${text} on the page`);
    }
    assert.ok(lines.some((line) => line.endsWith('14750')), 'no last row of the schedule of months 9 to 12');
    assert.ok(lines.some((line) => line.endsWith('2012-2-23')), 'no last line of the help text');
    assert.deepEqual([requests, errors], [[], []]);
    await page.close();
  });
}

test('in print media the help text shows every line without a scroll bar, the focused box no caret or focus', async () => {
  const { page } = await openPage(chromium.browser, { width: 1280, height: 800 });
  await page.emulateMediaType('print');
  const shown = await page.evaluate(() => {
    const memo = document.getElementById('Memo1');
    const focused = document.activeElement;
    const style = getComputedStyle(focused);
    return {
      focused: focused.id,
      lastLine: memo.value.split('\n').at(-1),
      whole: memo.scrollHeight <= memo.clientHeight,
      scrollBar: memo.offsetWidth - memo.clientWidth - 2,
      overflow: getComputedStyle(memo).overflowY,
      caret: style.caretColor,
      border: style.borderTopColor,
      plainBorder: getComputedStyle(document.getElementById('Edit2')).borderTopColor,
      selection: getComputedStyle(focused, '::selection').backgroundColor,
    };
  });
  assert.deepEqual(shown, {
    focused: 'Edit1',
    lastLine: LAST_HELP_LINE,
    whole: true,
    scrollBar: 0,
    overflow: 'hidden',
    caret: 'rgba(0, 0, 0, 0)',
    border: shown.plainBorder,
    plainBorder: shown.plainBorder,
    selection: 'rgba(0, 0, 0, 0)',
  });
  await page.close();
});
