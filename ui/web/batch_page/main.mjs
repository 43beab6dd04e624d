// The batch page's script: a table or a workbook taken from the file chooser or dropped on the
// page is run in a worker by the tables tier, as quenlor-batch runs it with its default options
// (a workbook's first sheet with cells, or the one chosen from its sheets); the page shows how
// far it has come and lets it be cancelled, then shows the outcome (how many rows, how many
// with a report, the first rows) and offers the result for download, or says why the file was
// refused. A new file, or another sheet, can be taken at any time; the run under way is then
// cancelled.
// The moments a table is taken and its outcome shown are marked for the benchmark
// ("quenlor-batch-taken", "quenlor-batch-done").
import { announcer } from './announce.mjs';
import { takeFiles } from './intake.mjs';
import { previewTable } from './preview.mjs';
import { resultName } from './result_name.mjs';
import { sheetChoice } from './sheet_choice.mjs';
import { startTableWorker } from './table_worker.mjs';
import { exposeForTests } from './test_hook.mjs';
import { progressText, summaryText } from './wording.mjs';

const byId = (id) => document.getElementById(id);
const sections = ['work', 'refused', 'outcome'].map(byId);
const announce = announcer();
const preview = previewTable();
let running = null;
let resultUrl = null;
const forTests = exposeForTests();

function showOnly(section) {
  for (const other of sections) other.hidden = other !== section;
}

// Where the focus was on a control that is going away, it goes to the next one there is to use.
function keepFocus(from, to) {
  if (from.contains(document.activeElement) || document.activeElement === document.body) to.focus();
}

function withEnglish(lead, message) {
  const english = document.createElement('span');
  english.lang = 'en';
  english.textContent = message;
  return [lead, english];
}

// The file's name, and the sheet's where the workbook has sheets to choose from.
const runName = (file, sheet, sheets = []) => (sheet !== null && sheets.length > 1 ? `${file.name}（工作表“${sheet}”）` : file.name);

// The start of a run: the one before it cancelled and its result let go, the work shown until
// the first progress comes.
function beginWork(file, sheet, sheets) {
  running?.cancel();
  byId('notice').textContent = '';
  if (resultUrl) URL.revokeObjectURL(resultUrl);
  resultUrl = null;
  performance.mark('quenlor-batch-taken');
  byId('work-title').textContent = `正在计算 ${runName(file, sheet, sheets)}`;
  byId('bar').removeAttribute('value');
  byId('progress-text').textContent = '正在读取表格…';
  showOnly(byId('work'));
  announce.now(byId('work-title').textContent);
}

// The worker says how far it has come as often as the bar may be redrawn.
function showProgress(step) {
  const text = progressText(step);
  announce.progress(text);
  if (step.percentRead === null) byId('bar').removeAttribute('value');
  else byId('bar').value = step.percentRead / 100;
  byId('progress-text').textContent = text;
}

// What the table gave: its result offered for download, its summary and its first rows; the
// focus goes to the download where it was in the work.
function showOutcome(file, outcome) {
  const { result, rows, rowsWithReports, reportsHeading, delimiter, workbook, sheet, sheets, preview: shown } = outcome;
  forTests.memoryBytes = outcome.memoryBytes;
  forTests.resultType = result.type;
  const name = resultName(file.name, { delimiter, workbook });
  resultUrl = URL.createObjectURL(result);
  const link = byId('download');
  link.href = resultUrl;
  link.download = name;
  link.textContent = `下载结果：${name}`;
  byId('outcome-title').textContent = `${runName(file, workbook ? sheet : null, sheets)} 的计算结果`;
  const summary = summaryText(rows, rowsWithReports, reportsHeading);
  byId('summary').textContent = summary;
  preview.show({ preview: shown, rows, rowsWithReports });
  showOnly(byId('outcome'));
  keepFocus(byId('work'), link);
  announce.now(`${file.name} 已算完。${summary}可以下载结果。`);
  performance.mark('quenlor-batch-done');
}

// Why the table was refused, in the command line's English words.
function showRefusal(message) {
  byId('refusal').textContent = message;
  showOnly(byId('refused'));
  keepFocus(byId('work'), byId('choose'));
  announce.now(...withEnglish('无法计算这个表格：', message));
}

// The file taken last, and its sheets with cells where it is a workbook whose map was read.
let taken = null;

// Runs the file; of a workbook, the sheet named (null: the first with cells).
function take(file, sheet = null) {
  if (taken?.file !== file) {
    taken = { file, sheets: [] };
    sheets.hide();
  }
  beginWork(file, sheet, taken.sheets);
  const task = startTableWorker(file, sheet, {
    progress: showProgress,
    done(outcome) {
      running = null;
      if (outcome.workbook) {
        taken.sheets = outcome.sheets;
        sheets.show(outcome.sheets, outcome.sheet);
      }
      showOutcome(file, outcome);
    },
    refused(message, sheetsRead) {
      running = null;
      taken.sheets = sheetsRead;
      sheets.show(sheetsRead, sheet);
      showRefusal(message);
    },
  });
  running = {
    name: file.name,
    cancel() {
      task.cancel();
      running = null;
    },
  };
}

byId('cancel').addEventListener('click', () => {
  if (!running) return;
  const { name } = running;
  running.cancel();
  showOnly(null);
  byId('notice').textContent = `已取消 ${name} 的计算，没有结果。`;
  byId('choose').focus();
  announce.now(byId('notice').textContent);
});
const sheets = sheetChoice((sheet) => {
  if (taken) take(taken.file, sheet);
});
takeFiles((file) => take(file));
