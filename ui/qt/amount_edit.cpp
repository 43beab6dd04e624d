#include "ui/amount_edit.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "calc/key_codes.h"
#include "ui/edit_menu.h"
#include "ui/result_box_accessible.h"
#include "ui/typed_key.h"

namespace ui {

AmountEdit::AmountEdit(Kind kind, QWidget* parent) : QLineEdit(parent), kind_(kind) {
  // The toolkit describes a box to assistive technology for good the first time it is asked,
  // which can be while it is being built: the kind is known from the start.
  static const bool described = (QAccessible::installFactory(&ResultBoxAccessible::Factory), true);
  (void)described;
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
  setAcceptDrops(false);
  if (kind_ == Kind::kResult) {
    setReadOnly(true);
    setAttribute(Qt::WA_InputMethodEnabled, false);  // setReadOnly toggles it
    setFrame(false);
    // The border is painted over the frameless box; the text keeps clear of it.
    setTextMargins(1, 1, 1, 1);
  }
  connect(this, &QLineEdit::textEdited, this, &AmountEdit::userEdited);
}

void AmountEdit::SetKeyFilter(KeyFilter filter) { key_filter_ = std::move(filter); }

QRect AmountEdit::TextArea() const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  // The toolkit keeps two more pixels clear at either side of the text.
  constexpr int kHorizontalMargin = 2;
  return style()
      ->subElementRect(QStyle::SE_LineEditContents, &option, this)
      .marginsRemoved(textMargins())
      .adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
}

void AmountEdit::ShowText(const QString& text) {
  if (this->text() != text) setText(text);
}

void AmountEdit::PasteClipboard() {
  if (isReadOnly()) return;
  const QString clipboard = QGuiApplication::clipboard()->text();
  qsizetype end = 0;
  while (end < clipboard.size() && clipboard[end] != u'\r' && clipboard[end] != u'\n') ++end;
  if (end > 0 || hasSelectedText()) insert(clipboard.left(end));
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
      if (typed.character == calc::kBackspace && !isReadOnly()) backspace();
      event->accept();
      return;
    }
  }
  if (event->matches(QKeySequence::Paste)) {
    PasteClipboard();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void AmountEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // Only a click with the left button places the caret; a box focused by any other press (the
  // right click that opens the menu) selects its whole text, so that Paste replaces it.
  if (event->reason() == Qt::MouseFocusReason && !QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
    selectAll();
}

void AmountEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    event->accept();
    return;
  }
  QLineEdit::mousePressEvent(event);
}

void AmountEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The release is where the toolkit pastes the X selection.
  if (event->button() == Qt::MiddleButton) {
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void AmountEdit::contextMenuEvent(QContextMenuEvent* event) {
  const bool editable = !isReadOnly();
  const bool selected = hasSelectedText();
  EditCommands commands;
  commands.undo = {[this] { undo(); }, editable && isUndoAvailable()};
  commands.cut = {[this] { cut(); }, editable && selected};
  commands.copy = {[this] { copy(); }, selected};
  commands.paste = {[this] { PasteClipboard(); },
                    editable && !QGuiApplication::clipboard()->text().isEmpty()};
  commands.erase = {[this] { del(); }, editable && selected};
  commands.select_all = {[this] { selectAll(); },
                         !text().isEmpty() && selectedText().size() != text().size()};
  CreateEditMenu(this, commands)->popup(event->globalPos());
  event->accept();
}

void AmountEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (kind_ != Kind::kResult) return;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void AmountEdit::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }
void AmountEdit::dragMoveEvent(QDragMoveEvent* event) { event->ignore(); }
void AmountEdit::dropEvent(QDropEvent* event) { event->ignore(); }

}  // namespace ui
