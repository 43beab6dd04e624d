// The time from navigation to the first box accepting a key, in headless Chromium from file://:
// the page marks the moment its boxes are bound and the first has the focus ("quenlor-ready"),
// on the clock that starts with the navigation. The first navigation of a fresh browser, then
// the median of more in new tabs of it; each time a key typed then must reach the box.
// Usage: QUENLOR_PAGE=build/web/quenlor.html node bench/web/start_timing.mjs [NAVIGATIONS]
import { launch, PAGE_URL } from '../../tests/web/page/browser.mjs';

const navigations = Number(process.argv[2] ?? 21);

async function navigate(browser) {
  const page = await browser.newPage();
  await page.goto(PAGE_URL, { waitUntil: 'load', timeout: 10000 });
  await page.waitForFunction(() => performance.getEntriesByName('quenlor-ready').length > 0, { timeout: 10000 });
  const ready = await page.evaluate(() => performance.getEntriesByName('quenlor-ready')[0].startTime);
  await page.keyboard.type('5');
  const typed = await page.$eval('#Edit1', (element) => element.value);
  if (typed !== '5') throw new Error(`the first box holds ${typed} after typing 5`);
  await page.close();
  return ready;
}

const chromium = await launch();
try {
  const first = await navigate(chromium.browser);
  const times = [];
  for (let i = 0; i < navigations; ++i) times.push(await navigate(chromium.browser));
  times.sort((a, b) => a - b);
  console.log(`first_navigation_ms\t${first.toFixed(1)}`);
  console.log(`median_navigation_ms\t${times[times.length >> 1].toFixed(1)}`);
  console.log(`slowest_navigation_ms\t${times.at(-1).toFixed(1)}`);
} finally {
  await chromium.close();
}
