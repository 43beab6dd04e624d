#include "ui/qt/application.h"

#include <QAccessible>
#include <exception>

#include "ui/form/error_text.h"
#include "ui/form/start_request.h"
#include "ui/form/title.h"
#include "ui/qt/destroyed_window_watch.h"
#include "ui/qt/error_box.h"
#include "ui/qt/fonts.h"
#include "ui/qt/result_box_accessible.h"
#include "ui/qt/show_command.h"
#include "ui/qt/text_convert.h"
#include "ui/qt/window_icon.h"

namespace ui::qt {

Application::Application(const char* program_path)
    : ToolkitStart(program_path), QApplication(ArgumentCount(), Arguments()) {
  Release();
  setWindowIcon(WindowIcon());
  setFont(ToolkitFont(font()));
  // Before any box exists: the toolkit describes a widget to assistive technology for good the
  // first time it is asked, which can be while the widget is being built.
  QAccessible::installFactory(&ResultBoxAccessible::Factory);
}

Application::~Application() {
  destroyed_watch_.reset();
  main_form_.reset();
}

void Application::CreateForm(const FormFactory& factory) {
  main_form_.reset();
  main_form_ = factory();
}

void Application::Run() {
  if (QWidget* window = MainForm()) {
    ShowAsRequested(window);
    if (platformName() == QStringLiteral("xcb")) {
      destroyed_watch_ = std::make_unique<DestroyedWindowWatch>(window);
      installNativeEventFilter(destroyed_watch_.get());
    }
  }
  exec();
}

void Application::ShowAsRequested(QWidget* window) {
  switch (form::StartStateFor(ReadShowCommand())) {
    case form::StartState::kMaximized:
      window->showMaximized();
      window->activateWindow();
      break;
    case form::StartState::kMinimized:
      window->setAttribute(Qt::WA_ShowWithoutActivating);
      window->showMinimized();
      break;
    case form::StartState::kNormal:
      window->show();
      // Without a window manager nothing activates the window, and typed keys would go nowhere.
      window->activateWindow();
      break;
  }
}

void Application::ReportError(const form::ErrorMessage& error) {
  QWidget* owner = activeWindow() != nullptr ? activeWindow() : MainForm();
  ShowErrorBox(Title(), ToQString(error.text), owner);
}

QString Application::Title() const { return ToQString(form::DefaultTitle(ViewOf(applicationFilePath()))); }

void Application::ReportEscaped(const form::ErrorMessage& error) {
  // A press whose handling failed leaves its widget holding the mouse.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  ReportError(error);
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportEscaped(form::DescribeCaught(std::current_exception()));
  }
  return true;
}

}  // namespace ui::qt
