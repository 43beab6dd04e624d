// The worker that runs a table: made from the worker's script in the page (a blob: URL, which
// the page's policy allows and which sends no request), one for each table, so that Cancel
// ends it at once wherever it is and its memory goes with it.
let scriptUrl = null;

function workerScript() {
  scriptUrl ??= URL.createObjectURL(
    new Blob([document.getElementById('worker-script').textContent], { type: 'text/javascript' }),
  );
  return scriptUrl;
}

// Starts a worker for the table; calls progress({rows, percentRead, rowsPerSecond,
// secondsLeft}) as often as the page redraws at most, the last three null where the tier cannot
// tell yet, then done({result, rows, rowsWithReports, reportsHeading, delimiter, preview}) or
// refused(message). Gives cancel(), after which nothing more is called.
export function startTableWorker(file, { progress, done, refused }) {
  const worker = new Worker(workerScript());
  let ended = false;
  const end = () => {
    ended = true;
    worker.terminate();
  };
  worker.onmessage = ({ data }) => {
    if (ended) return;
    if (data.kind === 'progress') {
      progress(data);
      return;
    }
    end();
    if (data.kind === 'done') done(data);
    else refused(data.message);
  };
  worker.onerror = (event) => {
    event.preventDefault();
    if (ended) return;
    end();
    refused(`${file.name}: ${event.message}`);
  };
  worker.postMessage({ file });
  return { cancel: end };
}
