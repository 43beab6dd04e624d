#include "ui/qt/error_box.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace ui::qt {

void ShowErrorBox(const QString& caption, const QString& text, QWidget* owner) {
  QPointer<QWidget> owner_left = owner;
  QPointer<QWidget> focus = owner != nullptr ? owner->focusWidget() : nullptr;
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);  // a pasted "<b>" is text, not markup
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  if (owner_left == nullptr) return;
  owner_left->activateWindow();
  if (focus != nullptr && focus->window() == owner_left) focus->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace ui::qt
