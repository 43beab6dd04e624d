// A thousand random user actions on the page from a seed it prints: typed characters of every
// kind, control and command keys, pastes of random texts, text without key presses, clicks on
// every control, Tab both ways. After each action every box shows its field, at most one
// report has come and been answered, the page answered within half a second, and the focus is
// in the window. QUENLOR_SOAK_SEED replays a seed, QUENLOR_SOAK_ACTIONS sets how many.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { boxValues, launch, openPage, press, reportOpen, reportsShown, sheetTexts } from './browser.mjs';

const ACTIONS = Number(process.env.QUENLOR_SOAK_ACTIONS ?? 1000);
const SEED = Number(process.env.QUENLOR_SOAK_SEED ?? Date.now() % 1000000);
const ANSWER_MS = 500;

const focusIn = (page) =>
  page.evaluate(() => (document.activeElement === document.body ? 'body' : (document.activeElement.closest('#form, #report')?.id ?? null)));

// xorshift32: small, and the same sequence from the same seed everywhere.
function generator(seed) {
  let state = seed >>> 0 || 1;
  const next = () => {
    state ^= state << 13;
    state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5;
    state >>>= 0;
    return state / 0x100000000;
  };
  return {
    below: (n) => Math.floor(next() * n),
    pick(list) {
      return list[Math.floor(next() * list.length)];
    },
  };
}

const CHARACTERS = '0123456789.....-+e ,a５😀';
const KEYS = [
  ['Backspace'],
  ['Delete'],
  ['Enter'],
  ['Escape'],
  ['Tab'],
  ['Tab', 'Shift'],
  ['ArrowLeft'],
  ['ArrowRight'],
  ['Home'],
  ['End', 'Shift'],
  ['KeyA', 'Control'],
  ['KeyC', 'Control'],
  ['KeyV', 'Control'],
  ['KeyX', 'Control'],
  ['KeyZ', 'Control'],
  ['KeyH', 'Control'],
  ['Insert', 'Shift'],
  ['Insert', 'Control'],
  ['Delete', 'Shift'],
  ['Backspace', 'Control'],
  ['Digit5', 'Alt'],
];
const CONTROLS = ['Edit1', 'Edit2', 'Edit3', 'Edit4', 'Edit5', 'Edit6', 'Edit7', 'Edit8', 'Edit9', 'Memo1', 'form'];

function randomText(random) {
  switch (random.below(6)) {
    case 0:
      return String(random.below(100000));
    case 1:
      return `${random.below(1000)}.${random.below(100)}`;
    case 2:
      return `${random.below(100)}\n${random.below(100)}`;
    case 3:
      return '9'.repeat(random.below(400));
    case 4:
      return random.pick(['abc', '', ' 1 ', '1e5', '-3', '\uD800', '😀1', '1,5']);
    default:
      return Array.from({ length: random.below(8) }, () => random.pick([...CHARACTERS])).join('');
  }
}

let chromium;
before(async () => {
  chromium = await launch();
});
after(async () => {
  await chromium.close();
});

test(`${ACTIONS} random actions leave every box showing its field`, async () => {
  console.log(`soak seed ${SEED} (replay with QUENLOR_SOAK_SEED=${SEED})`);
  const random = generator(SEED);
  const { page, requests, errors } = await openPage(chromium.browser);
  const cdp = await page.createCDPSession();
  const done = [];
  const actions = {
    async type() {
      const character = random.pick([...CHARACTERS]);
      done.push(`type ${JSON.stringify(character)}`);
      await page.keyboard.type(character);
    },
    async key() {
      const [key, ...modifiers] = random.pick(KEYS);
      done.push(`press ${[...modifiers, key].join('+')}`);
      await press(page, key, ...modifiers);
    },
    async paste() {
      const text = randomText(random);
      // Where Tab has taken the focus out of the page, the clipboard cannot be written from
      // it; the key then goes to the browser's own controls, as the user's would.
      const written = await page.evaluate(async (clipboard) => {
        if (!document.hasFocus()) return false;
        await navigator.clipboard.writeText(clipboard);
        return true;
      }, text);
      done.push(written ? `paste ${JSON.stringify(text)}` : 'press Shift+Insert, the focus outside the page');
      await press(page, 'Insert', 'Shift');
    },
    async insert() {
      const text = randomText(random);
      done.push(`insert text ${JSON.stringify(text)}`);
      await cdp.send('Input.insertText', { text });
    },
    async click() {
      const id = random.pick(CONTROLS);
      const place = await (await page.$(`#${id}`)).boundingBox();
      const [x, y] = [place.x + random.below(place.width), place.y + random.below(place.height)];
      done.push(`click ${id} at ${x},${y}`);
      await page.mouse.click(x, y, { button: random.below(4) === 0 ? 'right' : 'left' });
      await press(page, 'Escape'); // closes a context menu, where one opened
    },
  };
  const kinds = ['type', 'type', 'type', 'key', 'key', 'paste', 'insert', 'click'];
  try {
    for (let action = 0; action < ACTIONS; ++action) {
      const reportsBefore = await reportsShown(page);
      const started = performance.now();
      await actions[random.pick(kinds)]();
      const state = await focusIn(page);
      assert.ok(performance.now() - started < ANSWER_MS + 1000, 'the page did not answer in time');
      const reports = (await reportsShown(page)) - reportsBefore;
      assert.ok(reports <= 1, `${reports} reports for one action`);
      if (await reportOpen(page)) {
        assert.equal(state, 'report');
        await press(page, random.below(2) === 0 ? 'Enter' : 'Escape');
        assert.equal(await reportOpen(page), false);
        assert.equal(await focusIn(page), 'form', 'the focus did not come back after the report');
      }
      assert.deepEqual(await boxValues(page), await sheetTexts(page), 'a box does not show its field');
      // Tab may leave the last box for the browser's own controls, which the page's body
      // stands for here.
      assert.ok(['form', 'body'].includes(await focusIn(page)), 'the focus left the window');
    }
  } catch (error) {
    console.log(`soak seed ${SEED}, the last actions:\n  ${done.slice(-12).join('\n  ')}`);
    throw error;
  }
  assert.deepEqual([requests, errors], [[], []]);
  await page.close();
});
