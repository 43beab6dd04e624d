#include "ui/qt/program_start.h"

#include <QFileInfo>
#include <exception>

#include "ui/form/error_text.h"
#include "ui/qt/error_box.h"
#include "ui/qt/text_convert.h"

namespace ui::qt {

namespace {

// The window could not be built, so there is no loop to report into: the box of its own that
// ends the program.
void ShowFatalStartError(const form::ErrorMessage& error) {
  const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  ShowErrorBox(ToQString(form::kFatalStartCaption), ToQString(form::FatalStartText(error, ViewOf(module))),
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
    ShowFatalStartError(form::DescribeCaught(std::current_exception()));
    return 1;
  }
  application.Run();
  return 0;
}

}  // namespace ui::qt
