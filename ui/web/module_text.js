// How texts cross between a module's C++ and the page's script, run inside each module (the
// calculator's and the batch's): as UTF-16 code units in the module's memory, every unit as it
// is, lone surrogates included. textAt(at, length) reads one; withTexts(texts, use) lends
// copies for one call; given(at) reads the text the C++ side gave back last, whose length
// _quenlor_given_length() tells.

function textAt(at, length) {
  const first = at >> 1;
  if (length <= 32) {
    let text = '';
    for (let i = first; i < first + length; ++i) text += String.fromCharCode(HEAPU16[i]);
    return text;
  }
  let text = '';
  for (let i = 0; i < length; i += 8192) {
    text += String.fromCharCode.apply(null, HEAPU16.subarray(first + i, first + Math.min(length, i + 8192)));
  }
  return text;
}

function given(at) {
  return textAt(at, _quenlor_given_length());
}

// Texts up to this many bytes cross on the module's stack (5 MB): a box's longest text does.
const STACK_BYTES = 1 << 17;

// Calls use(at, length, ...) with each text copied into the module's memory for the call: on
// the stack, which every call leaves as it found it, nested calls too; in the heap where the
// texts are longer.
function withTexts(texts, use) {
  const units = texts.reduce((sum, text) => sum + text.length + 1, 0);
  const onStack = 2 * units <= STACK_BYTES;
  const stack = stackSave();
  let at = onStack ? stackAlloc(2 * units) : _malloc(2 * units);
  const block = at;
  const args = [];
  for (const text of texts) {
    for (let i = 0; i < text.length; ++i) HEAPU16[(at >> 1) + i] = text.charCodeAt(i);
    args.push(at, text.length);
    at += 2 * (text.length + 1);
  }
  try {
    return use(...args);
  } finally {
    if (onStack) stackRestore(stack);
    else _free(block);
  }
}
