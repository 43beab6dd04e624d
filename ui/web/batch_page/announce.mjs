// What a screen reader is told, through the page's live region: the start, the progress at
// most every ten seconds (a reader cannot speak faster than a bar moves), the outcome at once.
const PROGRESS_EVERY_MS = 10000;

export function announcer() {
  const region = document.getElementById('announce');
  let lastProgress = 0;
  const say = (...parts) => {
    region.replaceChildren(...parts);
  };
  return {
    now(...parts) {
      lastProgress = performance.now();
      say(...parts);
    },
    progress(text) {
      if (performance.now() - lastProgress < PROGRESS_EVERY_MS) return;
      lastProgress = performance.now();
      say(text);
    },
  };
}
