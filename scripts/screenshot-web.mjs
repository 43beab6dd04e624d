// Takes the page's picture in headless Chromium after typing 1000 into field 1, so that the
// whole chain shows: the window's client area, scroll bars drawn, at the device scale given.
// Usage: QUENLOR_PAGE=build/web/quenlor.html node scripts/screenshot-web.mjs OUTPUT [SCALE]
import { writeFile } from 'node:fs/promises';

import { launch, openPage } from '../tests/web/page/browser.mjs';

const [output, scale = '1'] = process.argv.slice(2);
const chromium = await launch({ showScrollBars: true });
try {
  const { page, requests, errors } = await openPage(chromium.browser, { scale: Number(scale), width: 659, height: 346 });
  await page.keyboard.type('1000');
  await page.waitForFunction(() => document.getElementById('Edit9').value === '54222.21', { timeout: 5000 });
  if (requests.length > 0 || errors.length > 0) throw new Error(`requests ${requests}, errors ${errors}`);
  await writeFile(output, await page.screenshot({ type: 'png' }));
} finally {
  await chromium.close();
}
