// The batch page by keyboard alone and for a screen reader: every control reached with Tab and
// used with Enter or Space (the file chooser, Cancel, the download, the box that shows only the
// rows with a report, the preview scrolled with the arrow keys); what the accessibility tree
// names each; what the live region says at the start, while the table is run, at its end and
// when it is refused; and the page on a phone, a finger's size and no wider than the screen.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, beforeEach, describe, test } from 'node:test';

import { DEADLINE_MS, launch } from './browser.mjs';
import { batchPagePerTest, download, openBatchPage, outcome, shownRows, TOP, writeTable } from './batch_rig.mjs';

const activeId = (page) => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);

async function tableOf(folder, rows) {
  const cells = [];
  for (let i = 0; i < rows; ++i) cells.push([`客户${i}`, `${i}.25`, `${i % 977}`, '36000', '', '']);
  return writeTable(folder, 'big.csv', '姓名,已纳税款,应补税款,税前扣除,其它扣除,免税收入', cells);
}

// Enter on the focused button opens the file chooser, in which the file is chosen. The chooser
// is watched for before the key is pressed: a round trip to the page makes sure the browser
// has been asked to.
async function chooseByEnter(page, file) {
  const chooser = page.waitForFileChooser({ timeout: DEADLINE_MS });
  await page.evaluate(() => 0);
  await page.keyboard.press('Enter');
  await (await chooser).accept([file]);
}

const waitForProgress = (page) =>
  page.waitForFunction(() => /已计算 [1-9]/.test(document.getElementById('progress-text').textContent), {
    timeout: 60000,
    polling: 50,
  });

// The nodes of the accessibility tree, with their role, name and value, in order.
async function accessibleNodes(page) {
  const nodes = [];
  const walk = (node) => {
    nodes.push({ role: node.role, name: node.name, value: node.value, checked: node.checked });
    for (const child of node.children ?? []) walk(child);
  };
  walk(await page.accessibility.snapshot({ interestingOnly: false }));
  return nodes;
}

describe('by keyboard alone', () => {
  const current = batchPagePerTest();
  let page;
  let folder;
  beforeEach(() => {
    ({ page, folder } = current());
  });

  test('a table is chosen, its result downloaded, its reported rows shown and the preview scrolled', async () => {
    await page.setViewport({ width: 700, height: 700 });
    await page.keyboard.press('Tab');
    assert.equal(await activeId(page), 'choose');
    await chooseByEnter(page, join(TOP, 'tests/cli/tables/gbk-crlf.csv'));
    await outcome(page);
    assert.equal(await activeId(page), 'choose', 'the focus left the control the user is at');

    await page.keyboard.press('Tab');
    assert.equal(await activeId(page), 'download');
    const result = await download(page, folder, () => page.keyboard.press('Enter'));
    assert.ok(result.bytes.equals(await readFile(join(TOP, 'tests/cli/tables/gbk_crlf.expected'))));

    await page.keyboard.press('Tab');
    assert.equal(await activeId(page), 'only-reported');
    await page.keyboard.press('Space');
    assert.deepEqual((await shownRows(page)).map(({ line }) => line), [9]);
    await page.keyboard.press('Space');
    assert.equal((await shownRows(page)).length, 7);

    await page.keyboard.press('Tab');
    assert.equal(await activeId(page), 'preview-wrap');
    for (let i = 0; i < 8; ++i) await page.keyboard.press('ArrowRight');
    assert.ok((await page.$eval('#preview-wrap', (element) => element.scrollLeft)) > 0, 'the preview did not scroll');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal(await activeId(page), 'only-reported');
  });

  test('a table being run is cancelled, and the focus is back at the file chooser', async () => {
    const table = await tableOf(folder, 300000);
    await page.keyboard.press('Tab');
    await chooseByEnter(page, table);
    await waitForProgress(page);
    await page.keyboard.press('Tab');
    assert.equal(await activeId(page), 'cancel');
    await page.keyboard.press('Enter');
    assert.equal(await activeId(page), 'choose');
    assert.equal(await page.$eval('#work', (element) => element.hidden), true);
  });

  test('a refused table leaves the focus where it can take the next', async () => {
    const table = await writeTable(folder, 'bad.csv', 'a,b', [['1', '2']]);
    await page.keyboard.press('Tab');
    await chooseByEnter(page, table);
    assert.equal((await outcome(page)).refused, true);
    assert.equal(await activeId(page), 'choose');
  });
});

describe('for a screen reader', () => {
  const current = batchPagePerTest();
  let page;
  let folder;
  beforeEach(() => {
    ({ page, folder } = current());
  });

  test('every control is named, and the live region speaks politely, as a whole', async () => {
    const region = await page.$eval('#announce', (element) => ({
      role: element.getAttribute('role'),
      live: element.getAttribute('aria-live'),
      atomic: element.getAttribute('aria-atomic'),
    }));
    assert.deepEqual(region, { role: 'status', live: 'polite', atomic: 'true' });
    const start = await accessibleNodes(page);
    assert.ok(start.some(({ role, name }) => role === 'button' && name === '选择表格…'), JSON.stringify(start));
    assert.ok(start.some(({ role, name }) => role === 'heading' && name === 'Quenlor 批量计算'));

    await page.$('#file').then((input) => input.uploadFile(join(TOP, 'docs/clients.csv')));
    await outcome(page);
    const nodes = await accessibleNodes(page);
    const named = (role, name) => nodes.some((node) => node.role === role && node.name === name);
    assert.ok(named('link', '下载结果：clients-计算结果.csv'), JSON.stringify(nodes));
    assert.ok(named('checkbox', '只显示有错误信息的行'));
    assert.ok(named('region', '结果的全部 5 行'));
    assert.ok(named('columnheader', '1.已纳税款'));
    assert.ok(
      nodes.some(({ role, name }) => role === 'rowheader' && /^6\s*（有错误）$/.test(name)),
      'the reported row is not told apart in words',
    );
    assert.ok(named('status', ''), 'no live region');
  });

  test('the live region tells the start, the progress and the end, and the progress bar is named', async () => {
    const table = await tableOf(folder, 250000);
    const said = [];
    const drawn = [];
    await page.exposeFunction('heard', (where, text, at) => (where === 'announce' ? said : drawn).push({ text, at }));
    await page.evaluate(() => {
      for (const id of ['announce', 'progress-text']) {
        const element = document.getElementById(id);
        const observer = new MutationObserver(() => window.heard(id, element.textContent, performance.now()));
        observer.observe(element, { childList: true, subtree: true, characterData: true });
      }
    });
    await page.$('#file').then((input) => input.uploadFile(table));
    await waitForProgress(page);
    const bar = (await accessibleNodes(page)).find(({ role }) => role === 'progressbar');
    assert.equal(bar?.name, '正在计算 big.csv');
    const shown = await outcome(page);
    assert.equal(said[0].text, '正在计算 big.csv');
    assert.equal(said.at(-1).text, `big.csv 已算完。${shown.summary}可以下载结果。`);
    // Progress is said at most every ten seconds after the start, however often the bar moves.
    const progress = said.filter(({ text }) => text.startsWith('已计算'));
    const times = [said[0], ...progress].map(({ at }) => at);
    for (let i = 1; i < times.length; ++i) assert.ok(times[i] - times[i - 1] >= 9900, JSON.stringify(said));
    assert.ok(drawn.filter(({ text }) => text.startsWith('已计算')).length >= 3, 'the progress was hardly drawn');
    // Each drawing is the tier's estimate in words: the share read, and the time left once it
    // can be told.
    const estimates = drawn.filter(({ text }) => text.startsWith('已计算')).map(({ text }) => text);
    const inWords = /^已计算 [\d,]+ 行，已读取表格的 \d{1,3}%(，还需约 (\d+ 秒|\d+ 分 \d\d 秒))?$/;
    for (const text of estimates) assert.match(text, inWords);
    assert.ok(estimates.some((text) => text.includes('还需约')), JSON.stringify(estimates));
    assert.ok(progress.length < drawn.length);
  });

  test('a refusal is said with its message marked as English', async () => {
    const table = await writeTable(folder, 'bad.csv', 'a,b', [['1', '2']]);
    await page.$('#file').then((input) => input.uploadFile(table));
    await outcome(page);
    const spoken = await page.$eval('#announce', (element) => ({
      text: element.textContent,
      english: element.querySelector('[lang="en"]')?.textContent,
    }));
    assert.ok(spoken.text.startsWith('无法计算这个表格：bad.csv:1: the header names no field'), spoken.text);
    assert.ok(spoken.english.startsWith('bad.csv:1:'), spoken.english);
  });
});

describe('on a phone', () => {
  let chromium;
  before(async () => {
    chromium = await launch();
  });
  after(async () => {
    await chromium.close();
  });

  for (const { width, height } of [{ width: 360, height: 800 }, { width: 844, height: 390 }]) {
    test(`${width} × ${height}: no wider than the screen, every control a finger's size`, async () => {
      const { page, requests, errors } = await openBatchPage(chromium.browser, { width, height, scale: 3, mobile: true });
      await page.$('#file').then((input) => input.uploadFile(join(TOP, 'tests/cli/tables/gbk-crlf.csv')));
      await outcome(page);
      const measured = await page.evaluate(() => ({
        scrollWidth: document.documentElement.scrollWidth,
        clientWidth: document.documentElement.clientWidth,
        heights: ['choose', 'download'].map((id) => document.getElementById(id).getBoundingClientRect().height),
        checkbox: document.getElementById('only-reported').getBoundingClientRect().height,
        previewScrolls: document.getElementById('preview-wrap').scrollWidth > document.getElementById('preview-wrap').clientWidth,
      }));
      assert.ok(measured.scrollWidth <= measured.clientWidth, JSON.stringify(measured));
      assert.ok(measured.heights.every((h) => h >= 44), JSON.stringify(measured));
      assert.ok(measured.checkbox >= 24, JSON.stringify(measured));
      assert.ok(measured.previewScrolls, 'the preview does not scroll within its box');
      assert.deepEqual(requests, []);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
