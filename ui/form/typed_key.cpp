/*
 * Decides by modifiers first, then by key, and reads the platform's text only for a character key
 * that the earlier steps left over. Ctrl without Alt is settled entirely in the first block, so
 * AltGr (Ctrl+Alt) goes on to the switch.
 */
#include "ui/form/typed_key.h"

#include "calc/key_codes.h"

namespace ui::form {

TypedKey ClassifyKey(const KeyEvent& event) {
  using Kind = TypedKey::Kind;
  using Key = KeyEvent::Key;
  if (event.ctrl && !event.alt) {
    if (event.key == Key::kCharacterKey) {
      // Labels are capitals, so Ctrl+C gives 'C' - 'A' + 1 = 3.
      if (event.label >= u'A' && event.label <= u'Z')
        return {Kind::kCharacter, static_cast<char16_t>(event.label - u'A' + 1)};
      if (event.label == u'[') return {Kind::kCharacter, calc::kEscape};
      if (event.label == u'\\') return {Kind::kCharacter, 28};
      if (event.label == u']') return {Kind::kCharacter, 29};
      return {Kind::kNothing};  // Ctrl with a digit or a sign types nothing
    }
    if (event.key == Key::kBackspace) return {Kind::kCharacter, 127};
    if (event.key == Key::kEnter) return {Kind::kCharacter, 10};
    return {Kind::kKey};
  }
  switch (event.key) {
    case Key::kBackspace:
      return {Kind::kCharacter, calc::kBackspace};
    case Key::kEnter:
      return {Kind::kCharacter, calc::kEnter};
    case Key::kEscape:
      return {Kind::kCharacter, calc::kEscape};
    case Key::kF10:
      return {event.shift && !event.alt ? Kind::kEditMenu : Kind::kKey};
    case Key::kMenu:
      return {event.alt ? Kind::kKey : Kind::kEditMenu};
    case Key::kOther:
      return {Kind::kKey};
    case Key::kCharacterKey:
      break;
  }
  // Emptiness is tested first because text[0] needs a character; a press without printable text
  // stays a key for the box.
  if (event.text.empty() || event.text[0] < 0x20 || event.text[0] == 0x7f) return {Kind::kKey};
  // Alt with a character is a menu key on Windows, never typed; Ctrl+Alt (AltGr) types.
  if (event.alt && !event.ctrl) return {Kind::kNothing};
  return {Kind::kCharacter, event.text[0]};
}

}  // namespace ui::form
