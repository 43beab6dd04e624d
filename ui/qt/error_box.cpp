/*
 * Shows a modal error box and then gives the owner its activation and focus back. The box first
 * offers each key press it receives to the copy test; a press that matches puts caption, message
 * and button labels on the clipboard, and the others go on to QMessageBox.
 */
#include "ui/qt/error_box.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <string_view>
#include <vector>

#include "ui/form/message_copy.h"
#include "ui/qt/text_convert.h"
#include "ui/qt/typed_key.h"

namespace ui::qt {

namespace {

class ErrorBox : public QMessageBox {
 public:
  ErrorBox(const QString& caption, const QString& text, QWidget* owner)
      : QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner) {
    setTextFormat(Qt::PlainText);  // a pasted "<b>" is text, not markup
    setWindowModality(Qt::ApplicationModal);
  }

 protected:
  // A key the focused button does not take comes here.
  void keyPressEvent(QKeyEvent* event) override {
    const QString typed = event->text();
    if (!form::CopiesMessage(NeutralKeyEvent(*event, typed))) {
      QMessageBox::keyPressEvent(event);
      return;
    }
    std::vector<QString> labels;
    // The ampersand marks the mnemonic letter and is not displayed: "&OK" is copied as "OK".
    for (const QAbstractButton* button : buttons()) labels.push_back(QString(button->text()).remove(u'&'));
    // The views borrow the characters of labels, which must stay alive and unchanged until the
    // text is composed.
    std::vector<std::u16string_view> views;
    for (const QString& label : labels) views.push_back(ViewOf(label));
    const QString caption = windowTitle(), message = text();
    // The toolkit's clipboard puts the line ends the platform wants.
    QGuiApplication::clipboard()->setText(
        ToQString(form::MessageCopyText(ViewOf(caption), ViewOf(message), views, u"\n")));
    event->accept();
  }
};

}  // namespace

void ShowErrorBox(const QString& caption, const QString& text, QWidget* owner) {
  // The box runs a nested event loop in which either widget can be destroyed; a QPointer then
  // turns null instead of dangling.
  QPointer<QWidget> owner_left = owner;
  QPointer<QWidget> focus = owner != nullptr ? owner->focusWidget() : nullptr;
  ErrorBox box(caption, text, owner);
  box.exec();
  if (owner_left == nullptr) return;
  owner_left->activateWindow();
  if (focus != nullptr && focus->window() == owner_left) focus->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace ui::qt
