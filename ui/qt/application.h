#pragma once

#include <QApplication>
#include <functional>
#include <memory>

#include "ui/form/sheet_binding.h"
#include "ui/qt/toolkit_start.h"

namespace ui::qt {

class DestroyedWindowWatch;

// The application object, one per process: it owns the main window, runs the event loop, and
// reports every error that escapes the handling of an event, and every error the window's field
// sheet reports, in a modal error box, after which the program goes on.
// No Q_OBJECT: it adds no signals, and the toolkit's arguments must be built before the
// QApplication base.
class Application : private ToolkitStart, public QApplication, public form::ErrorReport {
 public:
  using FormFactory = std::function<std::unique_ptr<QWidget>()>;

  // program_path: the program file as started, which gives the Title.
  explicit Application(const char* program_path);
  ~Application() override;

  // Builds the main window, hidden. A failure leaves no main window and goes to the caller.
  void CreateForm(const FormFactory& factory);
  QWidget* MainForm() const { return main_form_.get(); }
  // Shows the main window as the program was asked to start, and runs the loop until it is
  // closed, or destroyed by another program.
  void Run();

  // The error report: the error's text in a modal error box captioned with the Title and owned
  // by the active window, which gets the focus back afterwards.
  void ReportError(const form::ErrorMessage& error) override;
  // From the program file's name: the caption of every error box.
  QString Title() const;

  // The one error boundary: each event is handled inside its own, and an error that escapes
  // the handling is reported; the event then counts as handled.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void ShowAsRequested(QWidget* window);
  void ReportEscaped(const form::ErrorMessage& error);

  std::unique_ptr<QWidget> main_form_;
  std::unique_ptr<DestroyedWindowWatch> destroyed_watch_;
};

}  // namespace ui::qt
