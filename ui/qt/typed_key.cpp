#include "ui/typed_key.h"

#include <QKeyEvent>

#include "calc/key_codes.h"

namespace ui {

TypedKey ClassifyKeyPress(const QKeyEvent& event) {
  using Kind = TypedKey::Kind;
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  const bool alt = modifiers.testFlag(Qt::AltModifier);
  const int key = event.key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;

  if (ctrl && !alt) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
      return {Kind::kCharacter, static_cast<char16_t>(key - Qt::Key_A + 1)};
    if (key == Qt::Key_BracketLeft) return {Kind::kCharacter, calc::kEscape};
    if (key == Qt::Key_Backslash) return {Kind::kCharacter, 28};
    if (key == Qt::Key_BracketRight) return {Kind::kCharacter, 29};
    if (key == Qt::Key_Backspace) return {Kind::kCharacter, 127};
    if (enter) return {Kind::kCharacter, 10};
    if (key >= Qt::Key_Escape) return {Kind::kKey};
    return {Kind::kNothing};  // Ctrl with a digit or a sign types nothing
  }
  if (key == Qt::Key_Backspace) return {Kind::kCharacter, calc::kBackspace};
  if (enter) return {Kind::kCharacter, calc::kEnter};
  if (key == Qt::Key_Escape) return {Kind::kCharacter, calc::kEscape};
  // Tab, Backtab, Delete, Insert, arrows, Home, End, function keys, modifiers alone.
  if (key >= Qt::Key_Escape && key <= 0x01ffffff) return {Kind::kKey};

  const QString text = event.text();
  if (text.isEmpty() || text[0].unicode() < 0x20 || text[0].unicode() == 0x7f) return {Kind::kKey};
  // Alt with a character is a menu key on Windows, never typed; Ctrl+Alt (AltGr) types.
  if (alt && !ctrl) return {Kind::kNothing};
  return {Kind::kCharacter, text[0].unicode()};
}

}  // namespace ui
