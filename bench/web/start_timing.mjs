// The time from navigation to the first box accepting a key, in headless Chromium from file://:
// on a desktop's screen (1280 × 800), where the page is the described window, and on a phone's
// (390 × 844 at three times, touch), where it is the narrow layout; beside a floor, a page of
// one text box that takes the focus, which is what a navigation costs the browser itself (on
// the phone's screen too: the emulation of a phone costs something of its own). The
// page marks the moment its boxes are bound and the first has the focus ("quenlor-ready"), on
// the clock that starts with the navigation; the floor marks the same. The first navigation
// of a fresh browser, then the medians of more in new tabs, the four in turn; after each, a key
// typed must reach the box.
// Usage: QUENLOR_PAGE=build/web/quenlor.html node bench/web/start_timing.mjs [NAVIGATIONS]
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { launch, PAGE_URL } from '../../tests/web/page/browser.mjs';

const navigations = Number(process.argv[2] ?? 21);

const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1 };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const FLOOR = `<!doctype html><html lang="zh-CN"><head><meta charset="utf-8"><title>floor</title></head>
<body><input id="Edit1" value="0.00"><script>const box = document.getElementById('Edit1');
box.focus(); box.select(); performance.mark('quenlor-ready');</script></body></html>`;

async function navigate(browser, url, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: 'load', timeout: 10000 });
  await page.waitForFunction(() => performance.getEntriesByName('quenlor-ready').length > 0, { timeout: 10000 });
  const ready = await page.evaluate(() => performance.getEntriesByName('quenlor-ready')[0].startTime);
  await page.keyboard.type('5');
  const typed = await page.$eval('#Edit1', (element) => element.value);
  if (typed !== '5') throw new Error(`the first box of ${url} holds ${typed} after typing 5`);
  await page.close();
  return ready;
}

const median = (times) => [...times].sort((a, b) => a - b)[times.length >> 1];

const folder = await mkdtemp(join(tmpdir(), 'quenlor-floor-'));
const floorUrl = pathToFileURL(join(folder, 'floor.html')).href;
await writeFile(join(folder, 'floor.html'), FLOOR);
const chromium = await launch();
try {
  const first = await navigate(chromium.browser, PAGE_URL, DESKTOP);
  const times = { desktop: [], phone: [], floor: [], phoneFloor: [] };
  for (let i = 0; i < navigations; ++i) {
    times.desktop.push(await navigate(chromium.browser, PAGE_URL, DESKTOP));
    times.phone.push(await navigate(chromium.browser, PAGE_URL, PHONE));
    times.floor.push(await navigate(chromium.browser, floorUrl, DESKTOP));
    times.phoneFloor.push(await navigate(chromium.browser, floorUrl, PHONE));
  }
  console.log(`first_navigation_ms\t${first.toFixed(1)}`);
  console.log(`median_navigation_ms\t${median(times.desktop).toFixed(1)}`);
  console.log(`median_phone_navigation_ms\t${median(times.phone).toFixed(1)}`);
  console.log(`phone_to_desktop\t${(median(times.phone) / median(times.desktop)).toFixed(2)}`);
  console.log(`median_floor_ms\t${median(times.floor).toFixed(1)}`);
  console.log(`median_phone_floor_ms\t${median(times.phoneFloor).toFixed(1)}`);
  console.log(`slowest_navigation_ms\t${Math.max(...times.desktop, ...times.phone).toFixed(1)}`);
} finally {
  await chromium.close();
  await rm(folder, { recursive: true, force: true });
}
