// What the page's tests read beyond the page itself: the module's memory after the last table.
export function exposeForTests() {
  const runs = { memoryBytes: null };
  Object.defineProperty(window, 'quenlorBatch', { value: runs });
  return runs;
}
