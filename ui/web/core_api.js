// The JavaScript half of the page's way into the core (the C++ half is page_binding.cpp), run
// inside the module: description(), pastedText(text), pasteEdits(pasted, hasSelection),
// shortened(text), messageCopy(caption, text, button), copiesMessage(press), and the
// Calculator, whose page object shows the texts the sheet writes (showText(field, text)) and
// its error reports (reportError(caption, text)). A press is a KeyboardEvent, or anything with
// its key, code, shiftKey, ctrlKey, altKey and metaKey. Texts cross as module_text.js has them.

const KEY_OUTCOMES = ['browser', 'drop', 'erase-back'];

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
