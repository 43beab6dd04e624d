/*
 * Turns the strings and modifier bits of a browser key press into a form::KeyEvent. Meta is tested
 * first, then a key of one character gets a label and its text, and what remains is matched
 * against a few names.
 */
#include "ui/web/dom_key.h"

#include "calc/unicode_text.h"

namespace ui::web {

namespace {

using Key = form::KeyEvent::Key;

bool IsOneCharacter(std::u16string_view key) {
  // An emoji takes two UTF-16 units and passes as a pair; "F1" has two units but is no pair, so it
  // goes on to NamedKey.
  return key.size() == 1 || (key.size() == 2 && calc::IsPairAt(key, 0));
}

Key NamedKey(std::u16string_view key) {
  if (key == u"Backspace") return Key::kBackspace;
  if (key == u"Enter") return Key::kEnter;
  if (key == u"Escape") return Key::kEscape;
  if (key == u"F10") return Key::kF10;
  if (key == u"ContextMenu") return Key::kMenu;
  return Key::kOther;
}

char16_t LabelOf(std::u16string_view key, std::u16string_view code) {
  if (code.size() == 4 && code.starts_with(u"Key") && code[3] >= u'A' && code[3] <= u'Z') return code[3];
  if (code.size() == 6 && code.starts_with(u"Digit") && code[5] >= u'0' && code[5] <= u'9') return code[5];
  if (code == u"BracketLeft") return u'[';
  if (code == u"BracketRight") return u']';
  if (code == u"Backslash") return u'\\';
  // Other codes fall back to the typed character: "Numpad5" with key "5" gives 5. Reading key[0]
  // needs a key that is not empty, which IsOneCharacter has ensured.
  const char16_t c = key[0];
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

}  // namespace

DomModifiers ModifiersOfBits(int bits) {
  DomModifiers modifiers;
  for (const DomModifierBit& modifier : kDomModifierBits)
    modifiers.*modifier.held = (bits & modifier.bit) != 0;
  return modifiers;
}

form::KeyEvent KeyEventOf(std::u16string_view key, std::u16string_view code, DomModifiers modifiers) {
  form::KeyEvent event;
  event.shift = modifiers.shift;
  event.ctrl = modifiers.ctrl;
  event.alt = modifiers.alt;
  if (modifiers.meta) {
    event.key = Key::kOther;
  } else if (IsOneCharacter(key)) {
    event.key = Key::kCharacterKey;
    event.label = LabelOf(key, code);
    event.text = key;
  } else {
    event.key = NamedKey(key);
  }
  return event;
}

}  // namespace ui::web
