// The result's file name, after the table's: "clients.csv" gives "clients-计算结果.csv"; a
// table without an extension gets the one its result's delimiter has. A workbook's result is a
// workbook: "clients.xlsx" gives "clients-计算结果.xlsx", a macro-enabled ".xlsm" keeps its
// extension (a spreadsheet refuses such a workbook under another), any other name gets ".xlsx".
export function resultName(tableName, { delimiter, workbook = false }) {
  const dot = tableName.lastIndexOf('.');
  const base = dot > 0 ? tableName.slice(0, dot) : tableName || '表格';
  if (workbook) return `${base}-计算结果${workbookExtension(tableName)}`;
  if (dot > 0) return `${base}-计算结果${tableName.slice(dot)}`;
  return `${base}-计算结果${delimiter === 'tab' ? '.txt' : '.csv'}`;
}

const WORKBOOK_TYPES = {
  '.xlsx': 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  '.xlsm': 'application/vnd.ms-excel.sheet.macroEnabled.12',
};

function workbookExtension(tableName) {
  return /\.xls[xm]$/i.exec(tableName)?.[0].toLowerCase() ?? '.xlsx';
}

// The media type of a workbook's result, as its name has it.
export const workbookType = (tableName) => WORKBOOK_TYPES[workbookExtension(tableName)];
