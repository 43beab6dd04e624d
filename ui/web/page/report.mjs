// The error report: a modal dialog captioned and worded by the calculator. A report that comes
// while one is up waits for it. When the last is answered, the focus and the selection are back
// in the control that had them, and the page is where it was.
import { copyReportOnCtrlC } from './clipboard.mjs';
import { reportView } from './report_view.mjs';

function open(dialog, view, caption, text) {
  Object.assign(dialog.dataset, { caption, text });
  document.getElementById('report-caption').textContent = caption;
  document.getElementById('report-text').textContent = text;
  view.show();
}

// Where the focus was, to be given back.
function focusNow() {
  const active = document.activeElement;
  return { active, start: active.selectionStart, end: active.selectionEnd, direction: active.selectionDirection };
}

function giveBack({ active, start, end, direction }) {
  active.focus({ preventScroll: true });
  if (start !== null && start !== undefined) active.setSelectionRange(start, end, direction);
}

// The report is answered within the task of the key or click that answers it: the close event
// comes only a moment later, and a key or a focus that arrives in between must find the focus
// and the selection already back in the box.
function bindAnswers(dialog, answer) {
  dialog.querySelector('button').addEventListener('click', (event) => {
    event.preventDefault();
    answer();
  });
  dialog.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    answer();
  });
  // A press anywhere but on OK, the inert window behind the report included, leaves the focus
  // on OK, as a message box keeps it.
  dialog.addEventListener('mousedown', (event) => {
    if (!(event.target instanceof HTMLButtonElement)) event.preventDefault();
  });
}

// Gives show(caption, text), the calculator's reportError; isOpen(), whether a report is up;
// and holdsFocus(), whether a report keeps a focus to give back.
export function errorReport(core) {
  const dialog = document.getElementById('report');
  const view = reportView(dialog);
  const waiting = [];
  let from = null; // the control, and its selection, that had the focus when a report came
  function show(caption, text) {
    if (dialog.open) {
      waiting.push([caption, text]);
      return;
    }
    from = focusNow();
    open(dialog, view, caption, text);
  }
  function answer() {
    dialog.close();
    if (waiting.length > 0) {
      open(dialog, view, ...waiting.shift());
      return;
    }
    const focus = from;
    from = null;
    if (focus !== null) giveBack(focus);
    view.hidden();
  }
  bindAnswers(dialog, answer);
  // Any other way the report closes.
  dialog.addEventListener('close', () => {
    if (!dialog.open && (from !== null || waiting.length > 0)) answer();
  });
  copyReportOnCtrlC(core, dialog);
  return { show, isOpen: () => dialog.open, holdsFocus: () => from !== null };
}
