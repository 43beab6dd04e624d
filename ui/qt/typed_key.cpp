/*
 * Turns a toolkit key press into the neutral event that the shared rules classify; the event only
 * views the press's text, so whoever builds it keeps that string alive.
 */
#include "ui/qt/typed_key.h"

#include <QKeyEvent>

#include "ui/qt/text_convert.h"

namespace ui::qt {

form::KeyEvent NeutralKeyEvent(const QKeyEvent& event, const QString& text) {
  using Key = form::KeyEvent::Key;
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  form::KeyEvent neutral;
  neutral.text = ViewOf(text);
  neutral.shift = modifiers.testFlag(Qt::ShiftModifier);
  neutral.ctrl = modifiers.testFlag(Qt::ControlModifier);
  neutral.alt = modifiers.testFlag(Qt::AltModifier);
  const int key = event.key();
  switch (key) {
    case Qt::Key_Backspace:
      neutral.key = Key::kBackspace;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      neutral.key = Key::kEnter;
      break;
    case Qt::Key_Escape:
      neutral.key = Key::kEscape;
      break;
    case Qt::Key_F10:
      neutral.key = Key::kF10;
      break;
    case Qt::Key_Menu:
      neutral.key = Key::kMenu;
      break;
    default:
      // The toolkit codes a character key by its character, letters as capitals; every other key
      // lies from Key_Escape up.
      if (key > 0 && key < Qt::Key_Escape) {
        neutral.key = Key::kCharacterKey;
        // A code above 0xFFFF does not fit one UTF-16 unit, so the press stays a character key
        // with label 0. The A key gives 0x41, label "A", with or without Shift.
        neutral.label = key <= 0xFFFF ? static_cast<char16_t>(key) : 0;
      }
      break;
  }
  return neutral;
}

form::TypedKey ClassifyKeyPress(const QKeyEvent& event) {
  // Held in a local because the neutral event's text points into it until ClassifyKey returns.
  const QString text = event.text();
  return form::ClassifyKey(NeutralKeyEvent(event, text));
}

}  // namespace ui::qt
