// The batch page beside quenlor-batch with one thread, on the same table, in turn for ROUNDS
// rounds: the program's time from its start to its end (its result written to a file), and the
// page's from the table chosen to its outcome shown (the page's own marks), in headless
// Chromium from file://, a fresh browser each round; then rows per second of each. On the
// page, the main thread's tasks longer than 50 ms while the table is run (long-task timing),
// the longest of them; the peak resident memory of the page's renderer process (which runs its
// worker) and the worker's module memory; and whether the page's download is byte for byte the
// program's result, or for a workbook (TABLE.xlsx), whose parts the page deflates with another
// deflater, part for part: the same parts in the same order, the same bytes once inflated. With
// LONGER_TABLE, the page's memory once more on that table.
// Usage: node bench/web/batch_page_timing.mjs PROGRAM TABLE ROUNDS [LONGER_TABLE]
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { createReadStream } from 'node:fs';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { launch } from '../../tests/web/page/browser.mjs';
import { download, openBatchPage, outcome } from '../../tests/web/page/batch_rig.mjs';
import { zipEntries } from '../../tests/web/page/zip_entries.mjs';

const [program, table, roundsText, longerTable] = process.argv.slice(2);
const rounds = Number(roundsText ?? 3);
const folder = await mkdtemp(join(tmpdir(), 'quenlor-batch-page-bench-'));
const workbook = /\.xls[xm]$/i.test(table);
const nativeResult = join(folder, workbook ? 'native.xlsx' : 'native.csv');

async function digest(path) {
  const hash = createHash('sha256');
  for await (const chunk of createReadStream(path)) hash.update(chunk);
  return hash.digest('hex');
}

function runProgram() {
  const started = process.hrtime.bigint();
  const run = spawnSync(program, ['-q', '-j', '1', table, '-o', nativeResult], { stdio: 'inherit' });
  if (run.status !== 0 && run.status !== 1) throw new Error(`${program} ended with status ${run.status}`);
  return Number(process.hrtime.bigint() - started) / 1e9;
}

// The peak resident memory (VmHWM) of the browser's renderer processes, in MiB: the largest.
async function rendererPeakMiB(browserPid) {
  const parents = new Map();
  const renderers = [];
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = await readFile(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      const command = await readFile(`/proc/${entry}/cmdline`, 'utf8');
      if (command.includes('--type=renderer')) renderers.push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const descends = (pid) => {
    for (let at = pid; at > 1; at = parents.get(at) ?? 0) if (at === browserPid) return true;
    return false;
  };
  let peak = 0;
  for (const pid of renderers.filter(descends)) {
    const status = await readFile(`/proc/${pid}/status`, 'utf8');
    peak = Math.max(peak, Number(/VmHWM:\s+(\d+)/.exec(status)[1]) / 1024);
  }
  return peak;
}

async function runPage(compare, file = table) {
  const chromium = await launch();
  try {
    const { page } = await openBatchPage(chromium.browser);
    await page.evaluate(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.longTasks.push(entry.duration);
      }).observe({ type: 'longtask' });
    });
    await (await page.$('#file')).uploadFile(file);
    const shown = await outcome(page, 1800000);
    if (shown.refused) throw new Error(shown.refusal);
    const measured = await page.evaluate(() => ({
      seconds: performance.measure('run', 'quenlor-batch-taken', 'quenlor-batch-done').duration / 1000,
      longTasks: window.longTasks,
      memoryBytes: window.quenlorBatch.memoryBytes,
      summary: document.getElementById('summary').textContent,
    }));
    measured.rendererPeakMiB = await rendererPeakMiB(chromium.browser.process().pid);
    if (compare) {
      const { bytes } = await download(page, folder);
      measured.identical =
        createHash('sha256').update(bytes).digest('hex') === (await digest(nativeResult)) ? 'yes' : 'NO';
      if (measured.identical === 'NO' && workbook) measured.identical = sameParts(bytes, await readFile(nativeResult));
    }
    return measured;
  } finally {
    await chromium.close();
  }
}

// Whether two workbooks hold the same parts in the same order, each the same bytes inflated.
function sameParts(ours, theirs) {
  const [a, b] = [zipEntries(ours), zipEntries(theirs)];
  const same = a.length === b.length && a.every((entry, i) => entry.name === b[i].name && entry.data.equals(b[i].data));
  return same ? 'part for part (the same parts, inflated)' : 'NO';
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
try {
  const native = [];
  const pages = [];
  for (let round = 0; round < rounds; ++round) {
    native.push(runProgram());
    pages.push(await runPage(round === 0));
  }
  const rows = Number(/共 ([\d,]+) 行/.exec(pages[0].summary)[1].replaceAll(',', ''));
  const nativeSeconds = median(native);
  const pageSeconds = median(pages.map(({ seconds }) => seconds));
  const longTasks = pages.flatMap(({ longTasks }) => longTasks);
  console.log(`rows\t${rows}`);
  console.log(`native_seconds\t${nativeSeconds.toFixed(2)}\t${Math.round(rows / nativeSeconds)}`);
  console.log(`page_seconds\t${pageSeconds.toFixed(2)}\t${Math.round(rows / pageSeconds)}`);
  console.log(`page_to_native\t${(pageSeconds / nativeSeconds).toFixed(2)}`);
  console.log(`long_tasks\t${longTasks.length}\t${longTasks.length ? Math.max(...longTasks).toFixed(0) : 0}`);
  console.log(`renderer_peak_mib\t${median(pages.map(({ rendererPeakMiB }) => rendererPeakMiB)).toFixed(1)}`);
  console.log(`module_memory_mib\t${(pages[0].memoryBytes / 1048576).toFixed(1)}`);
  console.log(`identical\t${pages[0].identical}`);
  if (longerTable) {
    const longer = await runPage(false, longerTable);
    const longerRows = Number(/共 ([\d,]+) 行/.exec(longer.summary)[1].replaceAll(',', ''));
    console.log(`longer_rows\t${longerRows}\t${longer.seconds.toFixed(1)}`);
    console.log(`longer_renderer_peak_mib\t${longer.rendererPeakMiB.toFixed(1)}`);
    console.log(`longer_module_memory_mib\t${(longer.memoryBytes / 1048576).toFixed(1)}`);
  }
} finally {
  await rm(folder, { recursive: true, force: true });
}
