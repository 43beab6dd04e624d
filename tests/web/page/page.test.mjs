// The page in headless Chromium, driven with real key and mouse events: the start state, the
// typical edit, the tab order, the result boxes, the key filter, pastes, drops, touch and input
// method text, the error report. No test may see a request leave the page or a script error.
import assert from 'node:assert/strict';
import { beforeEach, describe, test } from 'node:test';

import { decodePng } from './png.mjs';
import {
  boxValues,
  clipboardText,
  FIELDS,
  focused,
  pagePerTest,
  paste,
  press,
  reportOpen,
  reportsShown,
  waitForReport,
} from './browser.mjs';

const DEFAULTS = ['0.00', '0.00', '0.00', '0.00', '42000.00', '0.00', '42000.00', '0.00', '42000.00'];
// The captions of the controls that take the focus, in tab order.
const CAPTIONS = [
  '1.已纳税款：',
  '说\u3000\u3000明',
  '2.应补税款：',
  '3.应纳税款：',
  '4.应税所得：',
  '5.税前扣除：',
  '6.其它扣除：',
  '7.含税收入：',
  '8.免税收入：',
  '9.收入合计：',
];

const currentPage = pagePerTest();
let page;
beforeEach(() => {
  page = currentPage();
});

describe('at start', () => {
  test('the boxes show the default texts, and the first has the focus with its text selected', async () => {
    assert.deepEqual(await boxValues(page), DEFAULTS);
    assert.deepEqual(await focused(page), { id: 'Edit1', start: 0, end: 4 });
    assert.equal(await reportsShown(page), 0);
  });

  test('the page is the window: its caption, language, places and sizes at 96 pixels per inch', async () => {
    const page_ = await page.evaluate(() => {
      const form = document.getElementById('form').getBoundingClientRect();
      return {
        title: document.title,
        lang: document.documentElement.lang,
        client: [form.width, form.height],
        rects: Object.fromEntries(
          [...document.querySelectorAll('#form > *')].map((element) => {
            const rect = element.getBoundingClientRect();
            return [element.id, [rect.left - form.left, rect.top - form.top, rect.width, rect.height]];
          }),
        ),
      };
    });
    assert.equal(page_.title, 'Quenlor');
    assert.equal(page_.lang, 'zh-CN');
    assert.deepEqual(page_.client, [659, 346]);
    const tops = [44, 74, 104, 134, 164, 194, 224, 252, 282];
    const heights = [24, 24, 22, 22, 24, 24, 22, 24, 22];
    for (const field of FIELDS) {
      assert.deepEqual(page_.rects[`Edit${field}`], [124, tops[field - 1], 105, heights[field - 1]], `Edit${field}`);
    }
    assert.deepEqual(page_.rects.Memo1, [280, 47, 345, 254]);
    assert.deepEqual(page_.rects.Label7.slice(0, 2), [384, 8]);
    assert.deepEqual(page_.rects.Label1.slice(0, 2), [32, 48]);
  });

  test('the help text is read-only, holds its 24 lines and names itself by its title', async () => {
    const memo = await page.$eval('#Memo1', (element) => ({
      readOnly: element.readOnly,
      lines: element.value.split('\n'),
      label: element.labels[0].textContent,
    }));
    assert.equal(memo.readOnly, true);
    assert.equal(memo.lines.length, 24);
    assert.equal(memo.lines[6], '1～8月计税标准：');
    assert.equal(memo.label, '说\u3000\u3000明');
  });

  test('every box has its caption as its accessible name, and the input boxes a decimal keypad', async () => {
    const tree = await page.accessibility.snapshot({ interestingOnly: true });
    const names = [];
    const walk = (node) => {
      if (node.role === 'textbox') names.push(node.name);
      (node.children ?? []).forEach(walk);
    };
    walk(tree);
    assert.deepEqual(names, CAPTIONS);
    const keypads = await page.evaluate((fields) => fields.map((field) => document.getElementById(`Edit${field}`).inputMode), FIELDS);
    assert.deepEqual(keypads, ['decimal', 'decimal', '', '', 'decimal', 'decimal', '', 'decimal', '']);
  });

  // A screen reader reading the page from the top meets each caption once, as it comes to its
  // box: the caption stands just before it and names it, and is not read again as text.
  test('a screen reader reads each caption once, before its box, and the report in English', async () => {
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    const read = [];
    const walk = (node) => {
      if (node.role === 'textbox') read.push(`box ${node.name}`);
      else if (node.role === 'StaticText' && node.name) read.push(node.name);
      if (node.role !== 'textbox') (node.children ?? []).forEach(walk);
    };
    walk(tree);
    assert.deepEqual(
      read.filter((text) => CAPTIONS.some((caption) => text.includes(caption))),
      CAPTIONS.map((caption) => `box ${caption}`),
    );
    const order = await page.evaluate(() =>
      [...document.querySelectorAll('#form input, #form textarea')].map((control) => control.previousElementSibling === control.labels[0]),
    );
    assert.deepEqual(order, Array(10).fill(true));
    assert.equal(await page.$eval('#report-text', (text) => text.closest('[lang]').lang), 'en');
    assert.equal(await page.$eval('#report button', (button) => button.closest('[lang]').lang), 'en');
  });
});

test('typing 1000 over the selected text of field 1 runs the chain', async () => {
  await page.keyboard.type('1000');
  assert.deepEqual(await boxValues(page), ['1000', '0.00', '1000.00', '12222.21', '42000.00', '0.00', '54222.21', '0.00', '54222.21']);
  assert.equal(await reportsShown(page), 0);
});

test('Tab and Shift+Tab go through the boxes with the help text second, selecting each box', async () => {
  const order = ['Edit1', 'Memo1', 'Edit2', 'Edit3', 'Edit4', 'Edit5', 'Edit6', 'Edit7', 'Edit8', 'Edit9'];
  const forward = [];
  for (let i = 1; i < order.length; ++i) {
    await press(page, 'Tab');
    const now = await focused(page);
    forward.push(now.id);
    if (now.id.startsWith('Edit')) {
      const length = (await page.$eval(`#${now.id}`, (element) => element.value)).length;
      assert.deepEqual([now.start, now.end], [0, length], `${now.id} selected`);
    }
  }
  assert.deepEqual(forward, order.slice(1));
  const backward = [];
  for (let i = 1; i < order.length; ++i) {
    await press(page, 'Tab', 'Shift');
    backward.push((await focused(page)).id);
  }
  assert.deepEqual(backward, order.slice(0, -1).reverse());
  // The arrows move the caret, never the focus.
  for (const arrow of ['ArrowDown', 'ArrowUp', 'ArrowRight', 'ArrowLeft']) await press(page, arrow);
  assert.equal((await focused(page)).id, 'Edit1');
});

test('a click places the caret, a keyboard focus selects the whole text', async () => {
  const box = await page.$('#Edit5');
  const place = await box.boundingBox();
  await page.mouse.click(place.x + place.width - 3, place.y + place.height / 2);
  const clicked = await focused(page);
  assert.equal(clicked.id, 'Edit5');
  assert.equal(clicked.start, clicked.end);
  await press(page, 'Tab');
  assert.deepEqual(await focused(page), { id: 'Edit6', start: 0, end: 4 });
});

test('a keyboard focus leaves the help text\'s caret and scroll where they were, at its start the first time', async () => {
  const memo = () =>
    page.evaluate(() => {
      const element = document.getElementById('Memo1');
      return { id: document.activeElement.id, start: element.selectionStart, end: element.selectionEnd, scrollTop: element.scrollTop };
    });
  await press(page, 'Tab');
  assert.deepEqual(await memo(), { id: 'Memo1', start: 0, end: 0, scrollTop: 0 });
  // Scrolled by the wheel while the focus is elsewhere, it stays so when the focus comes back.
  await press(page, 'Tab');
  const place = await (await page.$('#Memo1')).boundingBox();
  await page.mouse.move(place.x + place.width / 2, place.y + place.height / 2);
  await page.mouse.wheel({ deltaY: 400 });
  await page.waitForFunction(() => document.getElementById('Memo1').scrollTop > 100, { timeout: 5000 });
  const scrolled = (await memo()).scrollTop;
  await press(page, 'Tab', 'Shift');
  assert.deepEqual(await memo(), { id: 'Memo1', start: 0, end: 0, scrollTop: scrolled });
  // A caret placed inside, and the scroll with it, are where the focus finds them again.
  await page.$eval('#Memo1', (element) => element.setSelectionRange(40, 40));
  await press(page, 'Tab');
  await press(page, 'Tab', 'Shift');
  assert.deepEqual(await memo(), { id: 'Memo1', start: 40, end: 40, scrollTop: scrolled });
});

test('the result boxes take no typing, pasting or deleting, but their text can be selected and copied', async () => {
  await page.evaluate(() => navigator.clipboard.writeText('7'));
  for (const field of [3, 4, 7, 9]) {
    await page.focus(`#Edit${field}`);
    const before = await boxValues(page);
    for (const key of ['5', '.', 'Backspace', 'Delete']) await press(page, key);
    await press(page, 'Insert', 'Shift');
    await press(page, 'Delete', 'Shift');
    assert.deepEqual(await boxValues(page), before, `Edit${field}`);
    await press(page, 'KeyA', 'Control');
    await press(page, 'KeyC', 'Control');
    assert.equal(await clipboardText(page), before[field - 1], `copied from Edit${field}`);
  }
  assert.equal(await reportsShown(page), 0);
});

test('field 8 drops letters, signs and a second point, and lets digits through', async () => {
  await page.focus('#Edit8');
  for (const key of ['a', '.', '-', ',', ' ', 'e']) await page.keyboard.type(key);
  await press(page, 'KeyV', 'Control');
  assert.equal(await page.$eval('#Edit8', (element) => element.value), '0.00');
  await page.keyboard.type('7..5');
  const values = await boxValues(page);
  assert.equal(values[7], '7.5');
  assert.equal(values[8], '42007.50');
  assert.equal(values[6], '42000.00');
});

test('Backspace erases and Enter and Escape do nothing in an input box', async () => {
  await press(page, 'End');
  await press(page, 'Backspace');
  assert.equal((await boxValues(page))[0], '0.0');
  await press(page, 'KeyH', 'Control');
  assert.equal((await boxValues(page))[0], '0.');
  await press(page, 'Enter');
  await press(page, 'Escape');
  assert.deepEqual(await boxValues(page), ['0.', ...DEFAULTS.slice(1)]);
});

describe('the error report', () => {
  test('a paste of abc gives one report with the exact text; the page is inert until OK', async () => {
    await paste(page, 'abc');
    assert.deepEqual(await waitForReport(page), {
      caption: 'Quenlor',
      text: "'abc' is not a valid floating point value.",
    });
    assert.equal(await reportsShown(page), 1);
    assert.deepEqual(await boxValues(page), ['abc', ...DEFAULTS.slice(1)]);
    // Neither keys nor clicks reach the window while the report is up.
    await page.keyboard.type('5');
    const box = await (await page.$('#Edit2')).boundingBox();
    await page.mouse.click(box.x + 5, box.y + 5);
    await page.keyboard.type('6');
    assert.deepEqual(await boxValues(page), ['abc', ...DEFAULTS.slice(1)]);
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'OK');
    await press(page, 'Enter');
    assert.equal(await reportOpen(page), false);
    assert.deepEqual(await focused(page), { id: 'Edit1', start: 3, end: 3 });
    assert.equal(await reportsShown(page), 1);
    // The window goes on: a box selected by the keyboard takes the next amount.
    await page.focus('#Edit2');
    await press(page, 'Tab', 'Shift');
    await press(page, 'Tab', 'Shift');
    await page.keyboard.type('5');
    assert.deepEqual((await boxValues(page)).slice(0, 4), ['5', '0.00', '5.00', '100.02']);
    assert.equal(await reportsShown(page), 1);
  });

  test('Ctrl+C copies the report with its caption and button, as a message box copies itself', async () => {
    await paste(page, 'abc');
    await waitForReport(page);
    await press(page, 'KeyC', 'Control');
    const rule = '-'.repeat(27);
    assert.equal(
      await clipboardText(page),
      `${rule}\nQuenlor\n${rule}\n'abc' is not a valid floating point value.\n${rule}\nOK   \n${rule}\n`,
    );
    assert.equal(await reportOpen(page), true);
    await press(page, 'Enter');
  });

  // Within one task, before the dialog's close event: a key or a focus that comes right after
  // the answer finds the box as the answer left it.
  test('OK and Escape give the focus and the selection back at once', async () => {
    for (const [answer, box] of [['ok', 'Edit1'], ['escape', 'Edit2']]) {
      await page.focus(`#${box}`);
      await paste(page, 'abc');
      await waitForReport(page);
      const after = await page.evaluate((how) => {
        const report = document.getElementById('report');
        if (how === 'ok') report.querySelector('button').click();
        else report.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
        const back = document.activeElement;
        const place = [back.id, back.selectionStart, back.selectionEnd, report.open];
        const other = document.getElementById('Edit6');
        other.focus();
        return [...place, other.selectionStart, other.selectionEnd, other.value.length];
      }, answer);
      assert.deepEqual(after, [box, 3, 3, false, 0, 4, 4], answer);
    }
    assert.equal(await reportsShown(page), 2);
  });

  test('an edit that fails deep in its chain reports once, and the fields written before it keep their texts', async () => {
    await page.focus('#Edit5');
    await press(page, 'Delete');
    assert.equal((await waitForReport(page)).text, "'' is not a valid floating point value.");
    await press(page, 'Enter');
    assert.deepEqual(await focused(page), { id: 'Edit5', start: 0, end: 0 });
    await page.focus('#Edit8');
    await page.keyboard.type('1');
    assert.equal((await waitForReport(page)).text, "'' is not a valid floating point value.");
    await press(page, 'Escape');
    assert.deepEqual(await boxValues(page), ['0.00', '0.00', '0.00', '0.00', '', '0.00', '42000.00', '1', '42001.00']);
    assert.equal(await reportsShown(page), 2);
  });
});

test('a paste keeps the text before its first line break, replacing the selection', async () => {
  await paste(page, '12\r\n34');
  assert.equal((await boxValues(page))[0], '12');
  await paste(page, '\n5');
  assert.equal((await boxValues(page))[0], '12');
  assert.equal(await reportsShown(page), 0);
});

test('a drop is refused', async () => {
  const cdp = await page.createCDPSession();
  const box = await (await page.$('#Edit2')).boundingBox();
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const data = { items: [{ mimeType: 'text/plain', data: '5' }], dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) await cdp.send('Input.dispatchDragEvent', { type, ...at, data });
  assert.deepEqual(await boxValues(page), DEFAULTS);
});

test('text without key presses of its own, from a touch keyboard or an input method, is typed through the filter', async () => {
  const cdp = await page.createCDPSession();
  await cdp.send('Input.insertText', { text: '7x8' });
  assert.equal((await boxValues(page))[0], '78');
  await cdp.send('Input.imeSetComposition', { text: 'ni', selectionStart: 2, selectionEnd: 2 });
  await cdp.send('Input.insertText', { text: '你9' });
  const values = await boxValues(page);
  assert.equal(values[0], '789');
  assert.equal(values[2], '789.00');
});

describe('a text longer than its box', () => {
  // The dark pixels in the room a cut box keeps beside its text at one end, on its middle rows.
  async function markPixels(id, end) {
    const place = await (await page.$(`#${id}`)).boundingBox();
    const image = decodePng(await page.screenshot({ type: 'png' }));
    const xs = end === 'start' ? [place.x + 2, place.x + 7] : [place.x + place.width - 8, place.x + place.width - 3];
    let dark = 0;
    for (let x = Math.round(xs[0]); x <= Math.round(xs[1]); ++x) {
      for (let y = Math.round(place.y + place.height / 2) - 3; y <= Math.round(place.y + place.height / 2) + 3; ++y) {
        if (image.at(x, y).every((value) => value < 100)) ++dark;
      }
    }
    return dark;
  }
  const title = (id) => page.$eval(`#${id}`, (element) => element.title);
  const marked = (id) => page.$eval(`#${id}`, (element) => getComputedStyle(element).backgroundImage !== 'none');

  test('marks each end it hides and offers the whole amount as its tooltip', async () => {
    assert.equal(await marked('Edit9'), false);
    assert.equal(await title('Edit9'), '');
    await page.focus('#Edit8');
    await page.keyboard.type('100000000000');
    await page.focus('#Edit2');
    assert.equal((await boxValues(page))[8], '100000042000.00');
    assert.equal(await title('Edit9'), '100000042000.00');
    assert.ok((await markPixels('Edit9', 'end')) > 4, 'no mark where the end is hidden');
    assert.equal(await markPixels('Edit9', 'start'), 0);
    // Scrolled to its end, the box hides its start instead.
    await page.focus('#Edit9');
    await press(page, 'End');
    assert.ok((await markPixels('Edit9', 'start')) > 4, 'no mark where the start is hidden');
    assert.equal(await markPixels('Edit9', 'end'), 0);
    // An amount that fits again shows no mark.
    await page.focus('#Edit8');
    await page.keyboard.type('1');
    assert.equal(await title('Edit9'), '');
    assert.equal(await marked('Edit9'), false);
  });
});
