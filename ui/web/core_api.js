// The JavaScript half of the page's way into the core (the C++ half is page_binding.cpp), run
// inside the module: description(), pastedText(text), pasteEdits(pasted, hasSelection),
// shortened(text), messageCopy(caption, text, button), copiesMessage(press), and the
// Calculator, whose page object shows the texts the sheet writes (showText(field, text)) and
// its error reports (reportError(caption, text)). A press is a KeyboardEvent, or anything with
// its key, code, shiftKey, ctrlKey, altKey and metaKey. Texts cross as UTF-16 code units, every
// unit as it is, lone surrogates included.

const KEY_OUTCOMES = ['browser', 'drop', 'erase-back'];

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

// The bit of each modifier held, by the name of the KeyboardEvent property, as the C++ half
// gives it in the description.
let keyModifiers = null;
function modifierBits(press) {
  keyModifiers ??= Module['description']().keyModifiers;
  return Object.entries(keyModifiers).reduce((bits, [property, bit]) => (press[property] ? bits | bit : bits), 0);
}

Module['description'] = () => {
  const description = JSON.parse(given(_quenlor_description()));
  keyModifiers = description.keyModifiers;
  return description;
};
Module['shortened'] = (text) => withTexts([text], (at, length) => given(_quenlor_shortened(at, length)));
Module['messageCopy'] = (caption, text, button) =>
  withTexts([caption, text, button], (...texts) => given(_quenlor_message_copy(...texts)));
Module['copiesMessage'] = (press) =>
  withTexts([press.key, press.code], (...texts) => _quenlor_copies_message(...texts, modifierBits(press))) !== 0;
Module['pastedText'] = (clipboard) => withTexts([clipboard], (at, length) => given(_quenlor_pasted_text(at, length)));
Module['pasteEdits'] = (pasted, hasSelection) =>
  withTexts([pasted], (at, length) => _quenlor_paste_edits(at, length, hasSelection ? 1 : 0) !== 0);

// The sheet behind the page's nine boxes; one a module. Its default texts are shown at once.
Module['Calculator'] = class Calculator {
  constructor(page) {
    Module.page = page;
    _quenlor_start();
  }
  keyDown(field, press) {
    const modifiers = modifierBits(press);
    return KEY_OUTCOMES[withTexts([press.key, press.code], (...texts) => _quenlor_key_down(field, ...texts, modifiers))];
  }
  keyPress(field, key) {
    return _quenlor_key_press(field, key);
  }
  userEdit(field, text) {
    return withTexts([text], (at, length) => _quenlor_user_edit(field, at, length)) !== 0;
  }
  text(field) {
    return given(_quenlor_text(field));
  }
};
