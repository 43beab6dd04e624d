// The page's words for numbers, times and outcomes.
const grouped = new Intl.NumberFormat('zh-CN');

export const rowsText = (rows) => `${grouped.format(rows)} 行`;

// "约 3 秒", "约 2 分 05 秒": what is left, from the share of the table read so far.
export function timeLeft(elapsedMs, bytes, total) {
  if (bytes <= 0 || bytes >= total || elapsedMs < 500) return '';
  const seconds = Math.round(((elapsedMs / bytes) * (total - bytes)) / 1000);
  if (seconds < 60) return `约 ${Math.max(seconds, 1)} 秒`;
  return `约 ${Math.floor(seconds / 60)} 分 ${String(seconds % 60).padStart(2, '0')} 秒`;
}

export function progressText({ rows, bytes, total }, elapsedMs) {
  const share = total > 0 ? Math.floor((100 * bytes) / total) : 100;
  const left = timeLeft(elapsedMs, bytes, total);
  return `已计算 ${rowsText(rows)}，已读取表格的 ${share}%${left ? `，还需${left}` : ''}`;
}

export function summaryText(rows, rowsWithReports) {
  if (rowsWithReports === 0) return `共 ${rowsText(rows)}，每一行都没有错误信息。`;
  return `共 ${rowsText(rows)}，其中 ${rowsText(rowsWithReports)}有错误信息（见结果的“错误信息”一栏）。`;
}
