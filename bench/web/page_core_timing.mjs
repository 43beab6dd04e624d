// The page's own calls timed under node, as bench/web/edit_timing.cpp times the core's: one
// user edit of field 1 through the page's binding (the text copied in, the chain, every written
// text copied out to showText) and one that fails (the report copied out to reportError).
// Prints one line per case: its name and the median nanoseconds per edit.
// Usage: node page_core_timing.mjs QUENLOR_CORE_JS
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

const ROUNDS = 31;
const EDITS_PER_ROUND = 2000;

const QuenlorCore = createRequire(import.meta.url)(resolve(process.argv[2]));
const core = QuenlorCore();
await core.ready;

let shown = 0;
let reports = 0;
const calculator = new core.Calculator({
  showText() {
    ++shown;
  },
  reportError() {
    ++reports;
  },
});

function medianNanoseconds(texts) {
  const rounds = [];
  for (let round = 0; round < ROUNDS; ++round) {
    const start = process.hrtime.bigint();
    for (let i = 0; i < EDITS_PER_ROUND; ++i) calculator.userEdit(1, texts[i % 2]);
    rounds.push(Number(process.hrtime.bigint() - start) / EDITS_PER_ROUND);
  }
  return rounds.sort((a, b) => a - b)[ROUNDS >> 1];
}

const edit = medianNanoseconds(['1000', '1001']);
calculator.userEdit(1, '1000');
if (calculator.text(4) !== '12222.21' || reports !== 0 || shown === 0) throw new Error('the edit of field 1 went wrong');
const failing = medianNanoseconds(['abc', 'abd']);
if (reports !== ROUNDS * EDITS_PER_ROUND) throw new Error(`${reports} reports for ${ROUNDS * EDITS_PER_ROUND} failing edits`);
console.log(`edit_field_1\t${edit.toFixed(0)}\nfailing_edit\t${failing.toFixed(0)}`);
