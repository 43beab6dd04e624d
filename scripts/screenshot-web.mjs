// Takes the page's picture in headless Chromium after typing 1000 into field 1, so that the
// whole chain shows: the window's client area at the device scale given, scroll bars drawn;
// or, with --phone, what a phone of 390 × 844 shows at twice that scale, field 1 tapped and
// the amount typed as a touch keyboard types it.
// Usage: QUENLOR_PAGE=build/web/quenlor.html node scripts/screenshot-web.mjs OUTPUT [SCALE]
//        QUENLOR_PAGE=build/web/quenlor.html node scripts/screenshot-web.mjs --phone OUTPUT
import { writeFile } from 'node:fs/promises';

import { launch, openPage } from '../tests/web/page/browser.mjs';

const phone = process.argv[2] === '--phone';
const [output, scale = '1'] = process.argv.slice(phone ? 3 : 2);
const viewport = phone ? { width: 390, height: 844, scale: 2, mobile: true } : { width: 659, height: 346, scale: Number(scale) };
const chromium = await launch({ showScrollBars: !phone });
try {
  const { page, requests, errors } = await openPage(chromium.browser, viewport);
  if (phone) {
    await (await page.$('#Edit1')).tap();
    const cdp = await page.createCDPSession();
    for (const digit of '1000') await cdp.send('Input.insertText', { text: digit });
  } else {
    await page.keyboard.type('1000');
  }
  await page.waitForFunction(() => document.getElementById('Edit9').value === '54222.21', { timeout: 5000 });
  if (requests.length > 0 || errors.length > 0) throw new Error(`requests ${requests}, errors ${errors}`);
  await writeFile(output, await page.screenshot({ type: 'png' }));
} finally {
  await chromium.close();
}
