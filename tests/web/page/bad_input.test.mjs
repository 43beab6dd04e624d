// Any text reaching a box ends as one user edit or none, with at most one report, and the page
// goes on working afterwards: huge pastes, line breaks, surrogate pairs, a number of a million
// digits, text without key presses.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';

import { boxValues, DEADLINE_MS, pagePerTest, paste, press, reportOpen, reportsShown, sheetTexts, waitForReport } from './browser.mjs';

const MAX_LENGTH = 32767;

const currentPage = pagePerTest();
let page;
beforeEach(() => {
  page = currentPage();
});

// Answers the report if one came, and checks that the page still calculates: field 2 takes an
// amount typed over its selected text.
async function goesOn() {
  if (await reportOpen(page)) await press(page, 'Enter');
  await page.focus('#Edit6');
  await page.keyboard.type('7');
  const values = await boxValues(page);
  assert.equal(values[5], '7');
  assert.equal(values[6], (await sheetTexts(page))[6]);
  assert.deepEqual(values, await sheetTexts(page));
}

const cases = [
  {
    name: 'a paste of 100,000 digits is cut to the longest text a box holds, beyond any amount',
    clipboard: '1'.repeat(100000),
    value: '1'.repeat(MAX_LENGTH),
    report: (text) => text.startsWith("'1111") && text.includes('\u2026') && text.length < 800,
  },
  {
    name: 'a number of a million digits, the same',
    clipboard: '1' + '0'.repeat(999999),
    value: '1' + '0'.repeat(MAX_LENGTH - 1),
    report: (text) => text.startsWith("'1000") && text.includes('\u2026') && text.length < 800,
  },
  {
    name: 'a number of 400 digits is read, and overflows an amount',
    clipboard: '1' + '0'.repeat(400),
    value: '1' + '0'.repeat(400),
    report: 'Floating point overflow.',
  },
  {
    name: 'a paste of 100,000 letters gives one report, shortened around an ellipsis',
    clipboard: 'x'.repeat(100000),
    value: 'x'.repeat(MAX_LENGTH),
    report: (text) => text.includes('\u2026') && text.length < 800 && text.endsWith("' is not a valid floating point value."),
  },
  {
    name: 'lines after the first are left out',
    clipboard: '12\n34\r\n56',
    value: '12',
    report: null,
  },
  {
    name: 'a surrogate pair stays whole',
    clipboard: '1😀',
    value: '1😀',
    report: "'1😀' is not a valid floating point value.",
  },
];

for (const { name, clipboard, value, report } of cases) {
  test(name, async () => {
    const started = performance.now();
    await paste(page, clipboard);
    if (report !== null) {
      const shown = await waitForReport(page);
      if (typeof report === 'string') assert.equal(shown.text, report);
      else assert.ok(report(shown.text), shown.text);
    }
    assert.ok(performance.now() - started < DEADLINE_MS);
    const field1 = await page.$eval('#Edit1', (element) => element.value);
    assert.equal(field1.length, value.length);
    assert.equal(field1, value);
    assert.equal(await reportsShown(page), report === null ? 0 : 1);
    await goesOn();
  });
}

test('text of any kind without key presses is typed through the filter, one character at a time', async () => {
  const cdp = await page.createCDPSession();
  await cdp.send('Input.insertText', { text: `9😀.${'a'.repeat(1000)}5\n.` });
  assert.equal((await boxValues(page))[0], '9.5');
  assert.equal(await reportsShown(page), 0);
  await goesOn();
});

test('text without key presses stops at the character whose edit brings up a report', async () => {
  const cdp = await page.createCDPSession();
  await cdp.send('Input.insertText', { text: '9'.repeat(400) });
  // 17 nines are the first amount whose hundredths do not fit 64 bits, and field 3 cannot show.
  assert.equal((await waitForReport(page)).text, 'Invalid floating point operation.');
  assert.equal((await boxValues(page))[0], '9'.repeat(17));
  assert.equal(await reportsShown(page), 1);
  await goesOn();
});
