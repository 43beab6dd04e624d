// The least a Qt Widgets program with the calculator window's controls costs to start: the same
// window size, boxes, captions and help text, read from the window's description (plain data),
// with nothing but Qt's defaults.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "ui/form/help_text.h"
#include "ui/form/window_description.h"

namespace {

QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const ui::form::WindowDescription& description = ui::form::MainWindow();
  QWidget window;
  window.setWindowTitle(QStringLiteral("Floor"));
  window.resize(description.client.width, description.client.height);

  for (const ui::form::Control& control : description.controls) {
    const ui::form::Rect& place = control.place;
    switch (control.kind) {
      case ui::form::ControlKind::kEdit:
        (new QLineEdit(&window))->setGeometry(place.left, place.top, place.width, place.height);
        break;
      case ui::form::ControlKind::kLabel:
        (new QLabel(ToQString(control.text), &window))->move(place.left, place.top);
        break;
      case ui::form::ControlKind::kMemo: {
        auto* help = new QPlainTextEdit(ToQString(ui::form::HelpText(u"\n")), &window);
        help->setReadOnly(true);
        help->setGeometry(place.left, place.top, place.width, place.height);
        break;
      }
    }
  }

  window.show();
  return application.exec();
}
