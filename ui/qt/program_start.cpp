#include "ui/program_start.h"

#include <QFileInfo>

#include "ui/error_box.h"
#include "ui/error_text.h"

namespace ui {

namespace {

// The window could not be built, so there is no loop to report into: the box of its own that
// ends the program.
void ShowFatalStartError(std::exception_ptr error) {
  const ErrorDescription description = DescribeError(error);
  const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  ShowErrorBox(
      QStringLiteral("Application Error"),
      QStringLiteral("Exception %1 in module %2.\n%3").arg(description.class_name, module, description.text),
      nullptr);
}

}  // namespace

// The start, step by step, and what each step is in Qt:
//   Initialize               the QApplication constructor (platform plugin, fonts, input methods)
//   MainFormOnTaskBar := on  nothing to do: every top-level Qt window has its own taskbar entry
//                            and the application none
//   CreateForm               the factory builds the window, hidden; a failure is fatal
//   Run                      show the window as requested, then QApplication::exec()
//   Terminate                the last window closing quits exec() (quitOnLastWindowClosed)
int RunApplication(Application& application, const Application::FormFactory& factory) {
  try {
    application.CreateForm(factory);
  } catch (...) {
    ShowFatalStartError(std::current_exception());
    return 1;
  }
  application.Run();
  return 0;
}

}  // namespace ui
