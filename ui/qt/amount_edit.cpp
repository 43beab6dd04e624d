#include "ui/qt/amount_edit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "ui/form/edit_rules.h"
#include "ui/qt/edit_menu.h"
#include "ui/qt/fonts.h"
#include "ui/qt/text_convert.h"
#include "ui/qt/typed_key.h"

namespace ui::qt {

namespace {

// The toolkit keeps two pixels clear at either side of a line edit's text.
constexpr int kHorizontalMargin = 2;

}  // namespace

AmountEdit::AmountEdit(const form::Control& box, QWidget* parent)
    : QLineEdit(parent), result_(box.read_only), flat_border_(box.border == form::Border::kFlat) {
  setObjectName(ToQString(form::ControlName(box)));
  setFont(FontFor(box.font));
  setGeometry(box.place.left, box.place.top, box.place.width, box.place.height);
  setAlignment((box.alignment == form::Alignment::kRight ? Qt::AlignRight : Qt::AlignLeft) |
               Qt::AlignVCenter);
  setMaxLength(form::kMaxTextLength);
  // The selection shows only while the box has the focus, also when the window is inactive.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Base));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Active, QPalette::Text));
  setPalette(colours);
  setAcceptDrops(false);
  // Digits only would matter to typing, which a read-only box takes none of; the program's
  // writes hold a "." and are never filtered.
  setReadOnly(box.read_only);
  setAttribute(Qt::WA_InputMethodEnabled, false);  // after setReadOnly, which sets it
  setFrame(!flat_border_);
  // A flat box has its border painted over the frameless box; the text keeps clear of it.
  if (flat_border_) setTextMargins(1, 1, 1, 1);
  setAccessibleName(ToQString(form::AccessibleName(box)));
  setText(ToQString(box.text));
  connect(this, &QLineEdit::textEdited, this, &AmountEdit::userEdited);
}

void AmountEdit::SetKeyFilter(KeyFilter filter) { key_filter_ = std::move(filter); }

void AmountEdit::ShowText(std::u16string_view text) {
  if (ViewOf(this->text()) != text) setText(ToQString(text));
}

QRect AmountEdit::TextArea() const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  return style()
      ->subElementRect(QStyle::SE_LineEditContents, &option, this)
      .marginsRemoved(textMargins())
      .adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
}

void AmountEdit::PasteClipboard() {
  if (isReadOnly()) return;
  const QString clipboard = QGuiApplication::clipboard()->text();
  const std::u16string_view pasted = form::PastedText(ViewOf(clipboard));
  if (form::PasteEdits(pasted, hasSelectedText())) insert(ToQString(pasted));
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
  using Kind = form::TypedKey::Kind;
  const form::TypedKey typed = ClassifyKeyPress(*event);
  if (typed.kind == Kind::kNothing) {
    event->accept();
    return;
  }
  // The window system turns the menu key into a context menu event of its own; Shift+F10 it
  // leaves to the box.
  if (typed.kind == Kind::kEditMenu && event->key() != Qt::Key_Menu) {
    const QPoint at = cursorRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, mapToGlobal(at), event->modifiers());
    QCoreApplication::sendEvent(this, &menu);
    event->accept();
    return;
  }
  if (typed.kind == Kind::kCharacter && key_filter_) {
    if (key_filter_(typed.character) == 0) {
      event->accept();
      return;
    }
    switch (form::ActionOf(typed.character)) {
      case form::TypedAction::kNothing:
        event->accept();
        return;
      case form::TypedAction::kEraseBack:
        if (!isReadOnly()) backspace();
        event->accept();
        return;
      case form::TypedAction::kInsert:
        break;  // the line edit inserts it as it does any typed text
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
  form::EditState state;
  state.read_only = isReadOnly();
  state.can_undo = isUndoAvailable();
  state.has_selection = hasSelectedText();
  state.clipboard_has_text = !QGuiApplication::clipboard()->text().isEmpty();
  state.has_text = !text().isEmpty();
  state.all_selected = selectedText().size() == text().size();
  EditActions actions;
  actions.undo = [this] { undo(); };
  actions.cut = [this] { cut(); };
  actions.copy = [this] { copy(); };
  actions.paste = [this] { PasteClipboard(); };
  actions.erase = [this] { del(); };
  actions.select_all = [this] { selectAll(); };
  CreateEditMenu(this, state, actions)->popup(event->globalPos());
  event->accept();
}

void AmountEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (!flat_border_) return;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void AmountEdit::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }
void AmountEdit::dragMoveEvent(QDragMoveEvent* event) { event->ignore(); }
void AmountEdit::dropEvent(QDropEvent* event) { event->ignore(); }

}  // namespace ui::qt
