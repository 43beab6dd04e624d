// What the batch page's tests share: the page per test in one browser (no request may leave it,
// no script error may happen), a table taken through the file input or dropped on the page as a
// user drops a file, the outcome waited for, the result downloaded through its link as a user
// downloads it, and the tables that quenlor-batch's results are held to (cases.py, read by
// Python, and the results there).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, afterEach, before, beforeEach } from 'node:test';

import { BATCH_PAGE_URL, DEADLINE_MS, launch, openPage } from './browser.mjs';

export const TOP = resolve(import.meta.dirname, '../../..');
// A table of a hundred thousand rows takes some seconds in the worker on a loaded machine.
export const RUN_DEADLINE_MS = 120000;

export function openBatchPage(browser, options = {}) {
  return openPage(browser, { url: BATCH_PAGE_URL, hook: 'quenlorBatch', width: 1000, height: 700, ...options });
}

// Gives every test of the file a batch page of its own, in one browser for the file, and a
// folder for its files. Returns the current test's { page, folder, errors, browser }: a test
// that makes an error on purpose takes it out of errors.
export function batchPagePerTest() {
  let chromium;
  let opened;
  let folder;
  before(async () => {
    chromium = await launch();
  });
  after(async () => {
    await chromium.close();
  });
  beforeEach(async () => {
    opened = await openBatchPage(chromium.browser);
    folder = await mkdtemp(join(tmpdir(), 'quenlor-batch-page-'));
  });
  afterEach(async () => {
    assert.deepEqual(opened.requests, [], 'requests left the page');
    assert.deepEqual(opened.errors, [], 'script errors');
    await opened.page.close();
    await rm(folder, { recursive: true, force: true });
  });
  return () => ({ page: opened.page, folder, errors: opened.errors, browser: chromium.browser });
}

// The tables whose results quenlor-batch is held to, with the options it is run with; those run
// with its default options (a number of threads changes nothing) are what the page must give.
export function commandLineCases() {
  const program = `import json, sys; sys.path.insert(0, 'tests/cli'); import cases
print(json.dumps(cases.CASES + cases.GB18030_CASES))`;
  const cases = JSON.parse(execFileSync('python3', ['-c', program], { cwd: TOP, encoding: 'utf8' }));
  return cases
    .map(([name, table, options, status]) => ({ name, table: join(TOP, table), options, status }))
    .map((c) => ({ ...c, expected: join(TOP, `tests/cli/tables/${c.name}.expected`) }))
    .filter(({ options }) => options.every((option, i) => (i % 2 === 0 ? option === '-j' : /^\d+$/.test(option))));
}

// The rows of a result and the rows among them with a report, counted by Python's own CSV reader.
export function countedRows(resultFile) {
  const program = `import csv, io, sys
data = open(sys.argv[1], 'rb').read()
for bom, encoding in ((b'\\xef\\xbb\\xbf', 'utf-8-sig'), (b'\\xff\\xfe', 'utf-16'), (b'\\xfe\\xff', 'utf-16')):
    if data.startswith(bom):
        break
else:
    # UTF-16 without a mark: the zero bytes of its ASCII, on one side of the units.
    even, odd = data[0::2].count(0), data[1::2].count(0)
    if odd * 8 > len(data) and even * 4 <= odd:
        encoding = 'utf-16-le'
    elif even * 8 > len(data) and odd * 4 <= even:
        encoding = 'utf-16-be'
    else:
        try:
            data.decode('utf-8'); encoding = 'utf-8'
        except UnicodeDecodeError:
            encoding = 'gb18030'
text = data.decode(encoding)
first = text.split('\\n')[0].rstrip('\\r')
if len(first) == 5 and first.startswith('sep='):
    delimiter, text = first[4], text[text.index('\\n') + 1:]
else:
    delimiter = max(',\\t;', key=first.count)
rows = list(csv.reader(io.StringIO(text, newline=''), delimiter=delimiter))
# A row of empty cells is no client.
clients = [row for row in rows[1:] if any(row)]
print(len(clients), sum(1 for row in clients if row[-1] != ''))`;
  const [rows, reported] = execFileSync('python3', ['-c', program, resultFile], { encoding: 'utf8' }).trim().split(' ');
  return { rows: Number(rows), rowsWithReports: Number(reported) };
}

export async function chooseTable(page, file) {
  const input = await page.$('#file');
  await input.uploadFile(file);
}

// Drops the file on the drop zone as a user drags one there: the drag enters, moves over, drops.
export async function dropTable(page, file) {
  const box = await (await page.$('#drop-zone')).boundingBox();
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const data = { items: [], files: [file], dragOperationsMask: 1 };
  await page.mouse.dragEnter(at, data);
  await page.mouse.dragOver(at, data);
  await page.mouse.drop(at, data);
}

// Waits until the table has given its outcome or was refused; gives which, with what the page
// shows of it. The page is asked again and again, each question short: a wait of minutes in
// one call of the protocol would run into its time limit.
export async function outcome(page, deadline = RUN_DEADLINE_MS) {
  const ended = () => !document.getElementById('outcome').hidden || !document.getElementById('refused').hidden;
  for (const until = Date.now() + deadline; !(await page.evaluate(ended)); ) {
    if (Date.now() > until) throw new Error(`no outcome within ${deadline} ms`);
    await new Promise((resume) => setTimeout(resume, 50));
  }
  return page.evaluate(() => ({
    refused: !document.getElementById('refused').hidden,
    refusal: document.getElementById('refusal').textContent,
    summary: document.getElementById('summary').textContent,
    download: document.getElementById('download').textContent,
    announced: document.getElementById('announce').textContent,
  }));
}

// Downloads the result as a user does, through its link (by a click, or by act where given):
// the file's suggested name and its bytes.
export async function download(page, folder, act = () => page.click('#download')) {
  const into = await mkdtemp(join(folder, 'download-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: into, eventsEnabled: true });
  let name = null;
  const finished = new Promise((resolveDone, reject) => {
    const timer = setTimeout(() => reject(new Error('the download did not end')), 4 * DEADLINE_MS);
    session.on('Browser.downloadWillBegin', (event) => {
      name = event.suggestedFilename;
    });
    session.on('Browser.downloadProgress', (event) => {
      if (event.state === 'completed') resolveDone(clearTimeout(timer));
      if (event.state === 'canceled') reject(new Error('the download was cancelled'));
    });
  });
  await act();
  await finished;
  await session.detach();
  const files = await readdir(into);
  assert.deepEqual(files, [name], 'the downloaded file');
  return { name, bytes: await readFile(join(into, name)) };
}

// Writes a table of the given rows (each an array of cells, quoted where needed) after the
// header; gives its path.
export async function writeTable(folder, name, header, rows, { lineEnd = '\r\n' } = {}) {
  const quoted = (cell) => (/[",\r\n]/.test(cell) ? `"${cell.replaceAll('"', '""')}"` : cell);
  const text = [header, ...rows.map((cells) => cells.map(quoted).join(','))].join(lineEnd) + lineEnd;
  const path = join(folder, name);
  await writeFile(path, text);
  return path;
}

export const shownRows = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('#preview tbody tr')].map((row) => ({
      line: Number(row.querySelector('th').firstChild.textContent),
      reported: row.classList.contains('reported'),
      cells: [...row.querySelectorAll('td')].map((cell) => cell.textContent),
    })),
  );
