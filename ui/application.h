#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <memory>

namespace ui {

class DestroyedWindowWatch;

namespace detail {

// Qt is handed the program's name and nothing else: the program reads no command line, and
// Qt would act on options such as -qwindowtitle or -geometry. Constructed before the
// application object, so the arguments outlive it, and so start-up failures of the window
// system can be reported in one line instead of a toolkit abort.
struct ProgramArguments {
  explicit ProgramArguments(const char* program_name);
  int count = 1;
  char* values[2];
  std::unique_ptr<char[]> name;
};

}  // namespace detail

// The application object: one per process. It shows the main window, runs the message loop,
// and reports every error that escapes the handling of an event in a modal error box, after
// which the program goes on.
// No Q_OBJECT: it adds no signals, and the arguments must come before the QApplication base.
class Application : private detail::ProgramArguments, public QApplication {
 public:
  using FormFactory = std::function<std::unique_ptr<QWidget>()>;

  explicit Application(const char* program_name);
  ~Application() override;

  // The start-up work of the platform; Qt has done it while constructing.
  void Initialize() {}
  // The main window gets a taskbar button of its own and the application none, which is how
  // every top-level Qt window behaves already.
  void SetMainFormOnTaskBar(bool on) { main_form_on_taskbar_ = on; }
  bool MainFormOnTaskBar() const { return main_form_on_taskbar_; }
  // Builds the main window, hidden. A failure leaves no main window and goes to the caller.
  void CreateForm(const FormFactory& factory);
  QWidget* MainForm() const { return main_form_.get(); }
  // Shows the main window as the program was asked to start, and runs the loop until it is
  // closed, or destroyed by another program.
  void Run();
  void Terminate() { quit(); }

  // The error report: the message with a "." by the usual rule, in a modal box with an OK
  // button and the error icon, captioned with the Title.
  void HandleException(QObject* sender, std::exception_ptr error);
  void ShowException(const std::exception& error);
  // A modal box owned by the active window; while it is up the program's windows take no
  // input. Afterwards the window is active again with the focus where it was. flags: MB_OK (0)
  // with MB_ICONERROR (16), MB_ICONWARNING (48) or MB_ICONINFORMATION (64). Gives IDOK (1).
  int MessageBox(const QString& text, const QString& caption, int flags);
  // From the program file's name: the caption of every error box.
  QString Title() const;

  // Each event is an error boundary of its own.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  std::unique_ptr<QWidget> main_form_;
  std::unique_ptr<DestroyedWindowWatch> destroyed_watch_;
  bool main_form_on_taskbar_ = false;
};

// The program's start: the main window from factory, the loop, and the exit code: 0 once the
// window is closed, 1 after the fatal box "Application Error" where the window could not be
// built.
int RunApplication(Application& application, const Application::FormFactory& factory);

// The factory of the real main window, wired to the application's error report.
Application::FormFactory MainFormFactory(Application& application);

// Whether a window system is there to connect to; where not, says so in one line on stderr,
// naming the program.
bool DisplayIsAvailable(const char* program_name);

}  // namespace ui
