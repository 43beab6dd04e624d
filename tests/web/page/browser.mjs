// The rig of the pages' tests: Debian's Chromium, headless, driven by puppeteer-core with real
// input events, in a fresh profile that is removed afterwards. Every request but the page's own
// navigation is failed and noted (a blob: URL the page made itself, its worker's script or a
// download, leaves the page no more than its own memory does, and goes on); page errors are
// noted too. Every wait has a deadline.
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { after, afterEach, before, beforeEach } from 'node:test';

import puppeteer from 'puppeteer-core';

export const PAGE_URL = pathToFileURL(resolve(process.env.QUENLOR_PAGE ?? 'build/web/quenlor.html')).href;
export const BATCH_PAGE_URL = pathToFileURL(resolve(process.env.QUENLOR_BATCH_PAGE ?? 'build/web/quenlor-batch.html')).href;
export const DEADLINE_MS = 10000;

export const FIELDS = [1, 2, 3, 4, 5, 6, 7, 8, 9];

export async function launch({ showScrollBars = false } = {}) {
  const userDataDir = await mkdtemp(join(tmpdir(), 'quenlor-chromium-'));
  const args = [
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--no-default-browser-check',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.QUENLOR_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir,
    args,
    ignoreDefaultArgs: showScrollBars ? ['--hide-scrollbars'] : [],
    timeout: DEADLINE_MS,
    protocolTimeout: 4 * DEADLINE_MS,
  });
  await browser
    .defaultBrowserContext()
    .overridePermissions('file://', ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  return {
    browser,
    async close() {
      await browser.close();
      await rm(userDataDir, { recursive: true, force: true });
    },
  };
}

// A new tab with the page loaded and bound (the calculator unless url names another, ready when
// its script has exposed window[hook]), in a viewport of the given size and device scale, as a
// phone's (touch, mobile) where mobile is set. requests collects every request the page made
// beyond its own navigation (each was failed), errors every script error and console error,
// reports the number of error reports the page has shown.
export async function openPage(
  browser,
  { scale = 1, width = 760, height = 420, mobile = false, url = PAGE_URL, hook = 'quenlor' } = {},
) {
  const page = await browser.newPage();
  const requests = [];
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if ((request.isNavigationRequest() && request.url() === url) || request.url().startsWith('blob:')) {
      request.continue();
      return;
    }
    if (!request.url().startsWith('data:')) requests.push(request.url());
    request.abort('blockedbyclient');
  });
  // Counts every opening of the error report from the first moment, whoever opens it.
  await page.evaluateOnNewDocument(() => {
    window.reportsShown = 0;
    new MutationObserver((changes) => {
      for (const change of changes) if (change.target.open) ++window.reportsShown;
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['open'] });
  });
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: mobile, hasTouch: mobile });
  await page.goto(url, { waitUntil: 'load', timeout: DEADLINE_MS });
  await page.waitForFunction((name) => window[name] !== undefined, { timeout: DEADLINE_MS }, hook);
  return { page, requests, errors };
}

export const boxValues = (page) =>
  page.evaluate((fields) => fields.map((field) => document.getElementById(`Edit${field}`).value), FIELDS);

export const sheetTexts = (page) => page.evaluate((fields) => fields.map((field) => window.quenlor.text(field)), FIELDS);

export const focused = (page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    return { id: active.id, start: active.selectionStart, end: active.selectionEnd };
  });

export const reportsShown = (page) => page.evaluate(() => window.reportsShown);

export const reportOpen = (page) => page.evaluate(() => document.getElementById('report').open);

export async function waitForReport(page) {
  await page.waitForSelector('#report[open]', { timeout: DEADLINE_MS });
  return page.evaluate(() => ({
    caption: document.getElementById('report-caption').textContent,
    text: document.getElementById('report-text').textContent,
  }));
}

export async function press(page, key, ...modifiers) {
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of modifiers.reverse()) await page.keyboard.up(modifier);
}

// Puts text on the clipboard and pastes it with Shift+Insert, a key the box takes as a command.
export async function paste(page, text) {
  await page.evaluate((clipboard) => navigator.clipboard.writeText(clipboard), text);
  await press(page, 'Insert', 'Shift');
}

export const clipboardText = (page) => page.evaluate(() => navigator.clipboard.readText());

// Gives every test of the file a page of its own, in one browser for the file. After each test
// no request may have left the page, no script error may have happened, and every box shows
// its field. Returns the current test's page.
export function pagePerTest() {
  let chromium;
  let opened;
  before(async () => {
    chromium = await launch();
  });
  after(async () => {
    await chromium.close();
  });
  beforeEach(async () => {
    opened = await openPage(chromium.browser);
  });
  afterEach(async () => {
    assert.deepEqual(opened.requests, [], 'requests left the page');
    assert.deepEqual(opened.errors, [], 'script errors');
    assert.deepEqual(await boxValues(opened.page), await sheetTexts(opened.page), 'a box does not show its field');
    await opened.page.close();
  });
  return () => opened.page;
}
