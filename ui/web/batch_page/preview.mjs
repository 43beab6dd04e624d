// The first rows of the result before its download: each row's line in the table, the table's
// columns that name no field (a client's number and name), the nine fields and the reports;
// the rows that reported an error marked, in colour and in words; and, at the box's choice,
// the first rows that reported an error alone. The cells are the tables tier's texts.
import { rowsText } from './wording.mjs';

const FIELDS = 9;

function cell(tag, text, className) {
  const element = document.createElement(tag);
  element.textContent = text;
  if (className) element.className = className;
  return element;
}

function headRow(headings) {
  const row = document.createElement('tr');
  row.append(cell('th', '行'), ...headings.map((heading) => cell('th', heading)));
  for (const th of row.children) th.scope = 'col';
  return row;
}

function bodyRow({ line, reported, cells }) {
  const row = document.createElement('tr');
  const lineCell = cell('th', String(line));
  lineCell.scope = 'row';
  if (reported) {
    row.className = 'reported';
    lineCell.append(cell('span', '（有错误）', 'visually-hidden'));
  }
  const amountsFrom = cells.length - 1 - FIELDS;
  row.append(
    lineCell,
    ...cells.map((text, i) => cell('td', text, i === cells.length - 1 ? 'reports' : i >= amountsFrom ? 'amount' : '')),
  );
  return row;
}

function captionText(onlyReported, shown, rows, rowsWithReports) {
  if (onlyReported) {
    if (rowsWithReports === 0) return '没有一行有错误信息';
    return shown < rowsWithReports
      ? `有错误信息的前 ${rowsText(shown)}（共 ${rowsText(rowsWithReports)}）`
      : `有错误信息的全部 ${rowsText(rowsWithReports)}`;
  }
  return shown < rows ? `结果的前 ${rowsText(shown)}（共 ${rowsText(rows)}）` : `结果的全部 ${rowsText(rows)}`;
}

// Shows the outcome's preview, and again whenever the box changes.
export function previewTable() {
  const table = document.getElementById('preview');
  const only = document.getElementById('only-reported');
  let shown = null;
  const draw = () => {
    if (shown === null) return;
    const { preview, rows, rowsWithReports } = shown;
    const chosen = only.checked ? preview.reported : preview.first;
    table.tHead.replaceChildren(headRow(preview.headings));
    table.tBodies[0].replaceChildren(...chosen.map(bodyRow));
    table.caption.textContent = captionText(only.checked, chosen.length, rows, rowsWithReports);
  };
  only.addEventListener('change', draw);
  return {
    show(outcome) {
      shown = outcome;
      draw();
    },
  };
}
