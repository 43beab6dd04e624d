#include "ui/amount_edit.h"

#include <QKeyEvent>

#include "ui/typed_character.h"

namespace ui {

AmountEdit::AmountEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  // A box holds at most 32767 code units, as an edit box does by default: the toolkit needs
  // seconds to lay out a line of millions of characters, and the window would freeze on every
  // key. Longer pastes are cut there; the cut text fails when read like any other.
  setMaxLength(kMaxTextLength);
  // The selection shows only while the box has the focus, also when the window is inactive.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Base));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Active, QPalette::Text));
  setPalette(colours);
  connect(this, &QLineEdit::textEdited, this, &AmountEdit::userEdited);
}

void AmountEdit::SetKeyFilter(KeyFilter filter) { key_filter_ = std::move(filter); }

void AmountEdit::MakeResultBox() {
  setReadOnly(true);
  setAttribute(Qt::WA_InputMethodEnabled, false);  // setReadOnly toggles it
  setFrame(false);
  setStyleSheet(
      QStringLiteral("QLineEdit { border: 1px solid palette(window-text);"
                     " background: palette(base); padding: 0 1px; }"));
}

void AmountEdit::ShowText(const QString& text) {
  if (this->text() != text) setText(text);
}

QVariant AmountEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  // The attribute alone leaves QLineEdit answering "enabled", and a compose or input method
  // context would still commit text past the key filter.
  if (query == Qt::ImEnabled) return false;
  return QLineEdit::inputMethodQuery(query);
}

bool AmountEdit::event(QEvent* event) {
  if (event->type() == QEvent::InputMethod) {
    event->accept();
    return true;
  }
  return QLineEdit::event(event);
}

void AmountEdit::keyPressEvent(QKeyEvent* event) {
  const TypedKey typed = ClassifyKeyPress(*event);
  if (typed.kind == TypedKey::Kind::kNothing) {
    event->accept();
    return;
  }
  if (typed.kind == TypedKey::Kind::kCharacter && key_filter_) {
    if (key_filter_(typed.character) == 0) {
      event->accept();
      return;
    }
    // A control code that passes acts as the Windows edit box acts on it: Ctrl+H erases,
    // the others do nothing to a single-line box.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier)) {
      if (typed.character == 8 && !isReadOnly()) backspace();
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace ui
