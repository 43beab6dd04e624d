// The worker that runs a table or a workbook: made from the worker's script in the page (a
// blob: URL, which the page's policy allows and which sends no request), one for each run, so
// that Cancel ends it at once wherever it is and its memory goes with it.
let scriptUrl = null;

function workerScript() {
  scriptUrl ??= URL.createObjectURL(
    new Blob([document.getElementById('worker-script').textContent], { type: 'text/javascript' }),
  );
  return scriptUrl;
}

// The module's wasm as the page carries it, deflated in base64, which the worker inflates.
const wasm = () => document.getElementById('worker-wasm').textContent;

// Starts a worker for the file (of a workbook, the sheet named; null for the first with
// cells); calls progress({rows, percentRead, rowsPerSecond, secondsLeft}) as often as the page
// redraws at most, the last three null where the tier cannot tell yet, then done({result, rows,
// rowsWithReports, reportsHeading, preview, workbook, and a table's delimiter or a workbook's
// sheets and sheet}) or refused(message, sheets), the sheets of a workbook where they were read.
// Gives cancel(), after which nothing more is called.
export function startTableWorker(file, sheet, { progress, done, refused }) {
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
    else refused(data.message, data.sheets);
  };
  worker.onerror = (event) => {
    event.preventDefault();
    if (ended) return;
    end();
    refused(`${file.name}: ${event.message}`, []);
  };
  worker.postMessage({ file, sheet, wasm: wasm() });
  return { cancel: end };
}
