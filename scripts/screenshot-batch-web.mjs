// Takes the batch page's picture in headless Chromium after the example table, docs/clients.csv,
// went through: the outcome, its counts, the download and the first rows, the failing row
// marked. The page is shown as a desktop shows it, at the device scale given.
// Usage: QUENLOR_BATCH_PAGE=build/web/quenlor-batch.html node scripts/screenshot-batch-web.mjs OUTPUT [SCALE]
import { writeFile } from 'node:fs/promises';
import { join } from 'node:path';

import { launch } from '../tests/web/page/browser.mjs';
import { chooseTable, openBatchPage, outcome, TOP } from '../tests/web/page/batch_rig.mjs';

const [output, scale = '1'] = process.argv.slice(2);
const chromium = await launch();
try {
  const { page, requests, errors } = await openBatchPage(chromium.browser, { width: 1040, height: 600, scale: Number(scale) });
  await chooseTable(page, join(TOP, 'docs/clients.csv'));
  const shown = await outcome(page, 10000);
  if (shown.refused) throw new Error(shown.refusal);
  // The picture shows the page as it stands once the table is in, the focus on no control.
  await page.evaluate(() => document.activeElement.blur());
  if (requests.length > 0 || errors.length > 0) throw new Error(`requests ${requests}, errors ${errors}`);
  await writeFile(output, await page.screenshot({ type: 'png', fullPage: true }));
} finally {
  await chromium.close();
}
