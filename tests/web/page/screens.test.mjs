// The page on screens of every size: phones upright and on their side (touch, mobile, device
// scale 2 to 3), where the controls stand in one column, finger-sized; desktops, where the
// described window stands centred; the edge between them; a desktop zoomed to 200 %. On a
// phone the typical edit is tapped and typed, and the report of an emptied box is answered by
// a tap. No test may see a request leave the page or a script error.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { boxValues, FIELDS, focused, launch, openPage, press, waitForReport } from './browser.mjs';

const PHONES = [
  { width: 320, height: 568, scale: 2 },
  { width: 360, height: 800, scale: 3 },
  { width: 390, height: 844, scale: 3 },
  { width: 412, height: 915, scale: 2.625 },
];
const ON_THEIR_SIDE = PHONES.map(({ width, height, scale }) => ({ width: height, height: width, scale }));
const WINDOW = { width: 659, height: 346 };
// The described places, relative to the window's client area.
const BOX_TOPS = [44, 74, 104, 134, 164, 194, 224, 252, 282];
const BOX_HEIGHTS = [24, 24, 22, 22, 24, 24, 22, 24, 22];

let chromium;
before(async () => {
  chromium = await launch();
});
after(async () => {
  await chromium.close();
});

// Opens the page, runs the test on it, and checks afterwards that no request left it and no
// script error happened.
async function withPage(viewport, use) {
  const { page, requests, errors } = await openPage(chromium.browser, viewport);
  try {
    await use(page);
    assert.deepEqual([requests, errors], [[], []]);
  } finally {
    await page.close();
  }
}

// Every box with its caption, the help text with its title, in page coordinates; the page's
// width and what it scrolls to.
const layout = (page) =>
  page.evaluate((fields) => {
    const place = (element) => {
      const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
      return { left: left + scrollX, top: top + scrollY, right: right + scrollX, bottom: bottom + scrollY, width, height };
    };
    const memo = document.getElementById('Memo1');
    const root = document.documentElement;
    return {
      clientWidth: root.clientWidth,
      scrollWidth: root.scrollWidth,
      innerWidth,
      form: place(document.getElementById('form')),
      boxes: fields.map((field) => {
        const box = document.getElementById(`Edit${field}`);
        return { ...place(box), fontSize: parseFloat(getComputedStyle(box).fontSize), caption: place(box.labels[0]) };
      }),
      memo: { ...place(memo), scrollHeight: memo.scrollHeight, clientHeight: memo.clientHeight },
      title: place(memo.labels[0]),
    };
  }, FIELDS);

// What the screen shows of the page, and where the page is scrolled.
const view = (page) =>
  page.evaluate(() => {
    const { offsetLeft, offsetTop, width, height, scale } = visualViewport;
    return { scrollX, scrollY, offsetLeft, offsetTop, width, height, scale };
  });

// The report and its OK button, relative to the layout viewport as the visual viewport's offsets are.
const reportPlace = (page) =>
  page.evaluate(() => {
    const place = (element) => element.getBoundingClientRect().toJSON();
    return { report: place(document.getElementById('report')), ok: place(document.querySelector('#report button')) };
  });

function assertWithin(rect, { offsetLeft, offsetTop, width, height }, what) {
  const slack = 0.5;
  assert.ok(rect.left >= offsetLeft - slack && rect.right <= offsetLeft + width + slack, `${what} sideways: ${JSON.stringify(rect)}`);
  assert.ok(rect.top >= offsetTop - slack && rect.bottom <= offsetTop + height + slack, `${what} upright: ${JSON.stringify(rect)}`);
}

// Text that a touch keyboard commits, one character at a time, without key presses of its own.
async function touchType(page, text) {
  const cdp = await page.createCDPSession();
  for (const character of text) await cdp.send('Input.insertText', { text: character });
  await cdp.detach();
}

function assertOneColumn(shown) {
  assert.ok(shown.scrollWidth <= shown.clientWidth, `the page scrolls sideways: ${shown.scrollWidth} > ${shown.clientWidth}`);
  assert.equal(shown.innerWidth, shown.clientWidth, 'the layout viewport is wider than the screen');
  for (const [index, box] of shown.boxes.entries()) {
    const what = `Edit${index + 1}`;
    assert.ok(box.left >= 0 && box.right <= shown.clientWidth, `${what} off-screen: ${JSON.stringify(box)}`);
    assert.ok(box.caption.right <= box.left, `${what}: its caption is not beside it`);
    const middle = (box.caption.top + box.caption.bottom) / 2;
    assert.ok(middle > box.top && middle < box.bottom, `${what}: its caption is not on its row`);
    if (index > 0) assert.ok(box.top >= shown.boxes[index - 1].bottom, `${what} is not below the box before it`);
  }
  const last = shown.boxes.at(-1);
  assert.ok(shown.title.top >= last.bottom && shown.memo.top >= shown.title.bottom, 'the title and the help text are not below the boxes');
  assert.ok(shown.memo.left >= 0 && shown.memo.right <= shown.clientWidth, `the help text is off-screen: ${JSON.stringify(shown.memo)}`);
  assert.ok(shown.memo.left <= shown.boxes[0].caption.left + 0.5 && shown.memo.right >= shown.boxes[0].right - 0.5, 'the help text is not at the whole width');
  // Its height holds all its lines unwrapped: a row that wrapped would make it scroll.
  assert.ok(shown.memo.scrollHeight <= shown.memo.clientHeight, `the help text is cut: ${shown.memo.scrollHeight} > ${shown.memo.clientHeight}`);
}

for (const [kind, phones] of [['upright', PHONES], ['on its side', ON_THEIR_SIDE]]) {
  describe(`a phone ${kind}`, () => {
    for (const phone of phones) {
      const viewport = { ...phone, mobile: true };
      const name = `${phone.width} × ${phone.height} at ${phone.scale}×`;

      test(`${name}: one column within the screen, finger-sized boxes, the help text whole`, () =>
        withPage(viewport, async (page) => {
          const shown = await layout(page);
          assertOneColumn(shown);
          for (const [index, box] of shown.boxes.entries()) {
            assert.ok(box.height >= 44, `Edit${index + 1} is ${box.height} pixels high`);
            assert.ok(box.fontSize >= 16, `Edit${index + 1}'s text is ${box.fontSize} pixels`);
          }
        }));

      test(`${name}: the typical edit by tapping and typing`, () =>
        withPage(viewport, async (page) => {
          await (await page.$('#Edit2')).tap();
          await (await page.$('#Edit1')).tap();
          assert.deepEqual(await focused(page), { id: 'Edit1', start: 0, end: 4 });
          await touchType(page, '1000');
          assert.deepEqual(await boxValues(page), ['1000', '0.00', '1000.00', '12222.21', '42000.00', '0.00', '54222.21', '0.00', '54222.21']);
        }));

      test(`${name}: the report of an emptied box in view, answered by a tap, the view and focus kept`, () =>
        withPage(viewport, async (page) => {
          await (await page.$('#Edit8')).tap();
          const before = await view(page);
          await press(page, 'Backspace');
          assert.equal((await waitForReport(page)).text, "'' is not a valid floating point value.");
          const shown = await reportPlace(page);
          const now = await view(page);
          assertWithin(shown.report, now, 'the report');
          assert.ok(shown.ok.height >= 44, `OK is ${shown.ok.height} pixels high`);
          assert.deepEqual(now, before, 'the report moved the view');
          await (await page.$('#report button')).tap();
          assert.equal(await page.evaluate(() => document.getElementById('report').open), false);
          assert.equal((await focused(page)).id, 'Edit8');
          assert.deepEqual(await view(page), before, 'answering the report moved the view');
        }));
    }
  });
}

describe('a phone zoomed in', () => {
  test('the report stands in the part of the page the screen shows, at its unzoomed size', () =>
    withPage({ ...PHONES[2], mobile: true }, async (page) => {
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setPageScaleFactor', { pageScaleFactor: 2.5 });
      await page.waitForFunction(() => visualViewport.scale === 2.5, { timeout: 5000 });
      await page.evaluate(() => window.scrollTo(120, 200));
      const before = await view(page);
      await page.focus('#Edit5');
      const focusedView = await view(page);
      await press(page, 'Backspace');
      await waitForReport(page);
      const shown = await reportPlace(page);
      assertWithin(shown.report, await view(page), 'the report');
      // Drawn at the size it has unzoomed: as wide on the screen as without the zoom.
      const unzoomed = await page.$eval('#report', (report) => report.offsetWidth);
      assert.ok(Math.abs(shown.report.width * 2.5 - unzoomed) < 1, `${shown.report.width} × 2.5 is not ${unzoomed}`);
      assert.deepEqual(await view(page), focusedView, 'the report moved the view');
      await press(page, 'Enter');
      assert.equal((await focused(page)).id, 'Edit5');
      assert.deepEqual(await view(page), focusedView, 'answering the report moved the view');
      assert.ok(before.scale === 2.5);
      await cdp.detach();
    }));
});

describe('a desktop', () => {
  for (const screen of [{ width: 1280, height: 800 }, { width: 1920, height: 1080 }, WINDOW]) {
    test(`${screen.width} × ${screen.height}: the described window, centred`, () =>
      withPage(screen, async (page) => {
        const shown = await layout(page);
        assert.deepEqual([shown.form.width, shown.form.height], [WINDOW.width, WINDOW.height]);
        assert.ok(Math.abs(shown.form.left - (screen.width - WINDOW.width) / 2) <= 0.5, `left ${shown.form.left}`);
        assert.ok(Math.abs(shown.form.top - (screen.height - WINDOW.height) / 2) <= 0.5, `top ${shown.form.top}`);
        for (const [index, box] of shown.boxes.entries()) {
          const place = [box.left - shown.form.left, box.top - shown.form.top, box.width, box.height];
          assert.deepEqual(place, [124, BOX_TOPS[index], 105, BOX_HEIGHTS[index]], `Edit${index + 1}`);
        }
        const memo = shown.memo;
        assert.deepEqual([memo.left - shown.form.left, memo.top - shown.form.top, memo.width, memo.height], [280, 47, 345, 254]);
        assert.equal(shown.scrollWidth, shown.clientWidth);
      }));
  }

  test('a screen a pixel narrower than the window gets the one column, at the described heights', () =>
    withPage({ width: WINDOW.width - 1, height: 800 }, async (page) => {
      const shown = await layout(page);
      assertOneColumn(shown);
      assert.deepEqual(shown.boxes.map((box) => box.height), BOX_HEIGHTS);
    }));

  test('zoomed to 200 % on a 1280 × 800 screen: no sideways scroll bar', () =>
    withPage({ width: 640, height: 400, scale: 2 }, async (page) => {
      assertOneColumn(await layout(page));
      await page.keyboard.type('1000');
      assert.equal((await boxValues(page))[8], '54222.21');
    }));

  // Whether a box's text is cut is judged at the width the layout gives it, anew when that
  // changes: the window's boxes are 105 pixels wide, the column's twice that and more.
  test('turned from the window to the column and back, a box marks its text as cut where it is', () =>
    withPage({ width: 1280, height: 800 }, async (page) => {
      const cut = () => page.$eval('#Edit9', (box) => [box.title, getComputedStyle(box).backgroundImage !== 'none']);
      await page.focus('#Edit8');
      await page.keyboard.type('100000000000');
      await page.focus('#Edit2');
      assert.deepEqual(await cut(), ['100000042000.00', true]);
      await page.setViewport({ width: 600, height: 800 });
      await page.waitForFunction(() => document.getElementById('Edit9').title === '', { timeout: 5000 });
      assert.deepEqual(await cut(), ['', false]);
      assertOneColumn(await layout(page));
      await page.setViewport({ width: 1280, height: 800 });
      await page.waitForFunction(() => document.getElementById('Edit9').title !== '', { timeout: 5000 });
      assert.deepEqual(await cut(), ['100000042000.00', true]);
    }));

  test('a touch screen as wide as the window gets the one column, finger-sized', () =>
    withPage({ width: 1024, height: 768, mobile: true }, async (page) => {
      const shown = await layout(page);
      assertOneColumn(shown);
      assert.ok(shown.boxes.every((box) => box.height >= 44));
    }));
});
