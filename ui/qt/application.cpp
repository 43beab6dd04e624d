#include "ui/application.h"

#include "calc/errors.h"
#include "ui/destroyed_window_watch.h"
#include "ui/error_box.h"
#include "ui/error_text.h"
#include "ui/fonts.h"
#include "ui/start_request.h"
#include "ui/title.h"
#include "ui/window_icon.h"

namespace ui {

Application::Application(const char* program_path)
    : ToolkitStart(program_path), QApplication(ArgumentCount(), Arguments()) {
  Release();
  setWindowIcon(WindowIcon());
  setFont(ToolkitFont(font()));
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
  if (QWidget* form = MainForm()) {
    ShowAsRequested(form);
    if (platformName() == QStringLiteral("xcb")) {
      destroyed_watch_ = std::make_unique<DestroyedWindowWatch>(form);
      installNativeEventFilter(destroyed_watch_.get());
    }
  }
  exec();
}

void Application::ShowAsRequested(QWidget* form) {
  switch (StartStateFor(ReadShowCommand())) {
    case StartState::kMaximized:
      form->showMaximized();
      form->activateWindow();
      break;
    case StartState::kMinimized:
      form->setAttribute(Qt::WA_ShowWithoutActivating);
      form->showMinimized();
      break;
    case StartState::kNormal:
      form->show();
      // Without a window manager nothing activates the window, and typed keys would go nowhere.
      form->activateWindow();
      break;
  }
}

void Application::ShowException(std::exception_ptr error) {
  QWidget* owner = activeWindow() != nullptr ? activeWindow() : MainForm();
  ShowErrorBox(Title(), DescribeError(error).text, owner);
}

void Application::ShowException(const calc::CalcError& error) {
  ShowException(std::make_exception_ptr(error));
}

QString Application::Title() const { return DefaultTitle(applicationFilePath()); }

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    // A press whose handling failed leaves its widget holding the mouse.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    ShowException(std::current_exception());
    return true;
  }
}

}  // namespace ui
