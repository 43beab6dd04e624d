// The result's file name, after the table's: "clients.csv" gives "clients-计算结果.csv"; a
// table without an extension gets the one its result's delimiter has.
export function resultName(tableName, delimiter) {
  const dot = tableName.lastIndexOf('.');
  if (dot > 0) return `${tableName.slice(0, dot)}-计算结果${tableName.slice(dot)}`;
  return `${tableName || '表格'}-计算结果${delimiter === 'tab' ? '.txt' : '.csv'}`;
}
