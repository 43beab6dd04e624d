/*
 * Presents a result box to assistive technology as a text field that can be read and selected but
 * not edited. The toolkit reaches it through Factory, then asks for its text interface through
 * interface_cast. Nothing is cached: each answer is read from the box when asked, and selection or
 * caret requests act on the box directly.
 */
#include "ui/qt/result_box_accessible.h"

#include <QFontMetrics>

#include "ui/qt/amount_edit.h"

namespace ui::qt {

ResultBoxAccessible::ResultBoxAccessible(AmountEdit* box)
    : QAccessibleWidget(box, QAccessible::EditableText) {}

// The toolkit asks with the object's class name and then its superclasses' names; a null answer
// leaves the object to other factories. Ordinary amount boxes therefore keep the standard
// interface.
QAccessibleInterface* ResultBoxAccessible::Factory(const QString& class_name, QObject* object) {
  auto* box = qobject_cast<AmountEdit*>(object);
  if (class_name != QLatin1String(AmountEdit::staticMetaObject.className()) || box == nullptr ||
      !box->IsResultBox())
    return nullptr;
  return new ResultBoxAccessible(box);
}

// The cast holds because the constructor accepts nothing but an AmountEdit.
AmountEdit* ResultBoxAccessible::Box() const { return static_cast<AmountEdit*>(widget()); }

QAccessible::State ResultBoxAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = true;
  state.editable = false;
  state.selectableText = true;
  return state;
}

QString ResultBoxAccessible::text(QAccessible::Text type) const {
  if (type == QAccessible::Value) return Box()->text();
  return QAccessibleWidget::text(type);
}

void* ResultBoxAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The caller gets a bare void pointer, so the cast must first select the text interface's own
  // base subobject.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

// A line edit has at most one selection, so only index 0 exists. The end is exclusive: "23"
// selected in "1234" gives 1 and 3.
void ResultBoxAccessible::selection(int index, int* start, int* end) const {
  *start = *end = 0;
  if (index != 0 || !Box()->hasSelectedText()) return;
  *start = Box()->selectionStart();
  *end = *start + Box()->selectionLength();
}

int ResultBoxAccessible::selectionCount() const { return Box()->hasSelectedText() ? 1 : 0; }

// With room for just one selection, adding one replaces the current one.
void ResultBoxAccessible::addSelection(int start, int end) { setSelection(0, start, end); }

void ResultBoxAccessible::removeSelection(int index) {
  if (index == 0) Box()->deselect();
}

void ResultBoxAccessible::setSelection(int index, int start, int end) {
  // QLineEdit takes a start and a length, so the range 1 to 3 becomes a start of 1 and a length of
  // 2.
  if (index == 0) Box()->setSelection(start, end - start);
}

int ResultBoxAccessible::cursorPosition() const { return Box()->cursorPosition(); }

void ResultBoxAccessible::setCursorPosition(int position) { Box()->setCursorPosition(position); }

QString ResultBoxAccessible::text(int start, int end) const { return Box()->text().mid(start, end - start); }

int ResultBoxAccessible::characterCount() const { return static_cast<int>(Box()->text().size()); }

QRect ResultBoxAccessible::characterRect(int offset) const {
  const QString text = Box()->text();
  if (offset < 0 || offset >= text.size()) return {};
  const QFontMetrics metrics(Box()->font());
  const QRect area = Box()->TextArea();
  // The left edge is the text's start plus the width of the characters before offset; in a
  // scrolled box it can lie left of the text area. The rectangle is centred vertically in that
  // area.
  const QRect local(Box()->TextStartX() + metrics.horizontalAdvance(text.left(offset)),
                    area.center().y() - metrics.height() / 2, metrics.horizontalAdvance(text.mid(offset, 1)),
                    metrics.height());
  return QRect(Box()->mapToGlobal(local.topLeft()), local.size());
}

int ResultBoxAccessible::offsetAtPoint(const QPoint& point) const {
  return Box()->cursorPositionAt(Box()->mapFromGlobal(point));
}

// A line edit scrolls to keep its caret visible, so moving the caret to the end brings that part
// into view.
void ResultBoxAccessible::scrollToSubstring(int /*start*/, int end) { Box()->setCursorPosition(end); }

QString ResultBoxAccessible::attributes(int offset, int* start, int* end) const {
  *start = *end = offset;
  return {};
}

}  // namespace ui::qt
