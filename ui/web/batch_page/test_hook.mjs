// What the page's tests read beyond the page itself: the module's memory after the last table,
// and the media type its result was offered with.
export function exposeForTests() {
  const runs = { memoryBytes: null, resultType: null };
  Object.defineProperty(window, 'quenlorBatch', { value: runs });
  return runs;
}
