// The page's words for numbers, times and outcomes; the figures are the tables tier's.
const grouped = new Intl.NumberFormat('zh-CN');

export const rowsText = (rows) => `${grouped.format(rows)} 行`;

// "约 3 秒", "约 2 分 05 秒".
export function durationText(seconds) {
  if (seconds < 60) return `约 ${seconds} 秒`;
  return `约 ${Math.floor(seconds / 60)} 分 ${String(seconds % 60).padStart(2, '0')} 秒`;
}

// The tier's estimate, the share read and the time left each said where it has one.
export function progressText({ rows, percentRead, secondsLeft }) {
  const read = percentRead === null ? '' : `，已读取表格的 ${percentRead}%`;
  const left = secondsLeft === null ? '' : `，还需${durationText(secondsLeft)}`;
  return `已计算 ${rowsText(rows)}${read}${left}`;
}

export function summaryText(rows, rowsWithReports, reportsHeading) {
  if (rowsWithReports === 0) return `共 ${rowsText(rows)}，每一行都没有错误信息。`;
  return `共 ${rowsText(rows)}，其中 ${rowsText(rowsWithReports)}有错误信息（见结果的“${reportsHeading}”一栏）。`;
}
