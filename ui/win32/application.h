#pragma once

#include <windows.h>

#include <exception>
#include <string>

#include "ui/form/error_text.h"
#include "ui/form/start_request.h"

namespace ui::win32 {

class TForm1;

// The application object: the title, the error report, the message loop. One per process.
class Application {
 public:
  explicit Application(HINSTANCE instance);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  HINSTANCE Instance() const { return instance_; }
  // The caption of every error box, from the program file's name.
  const std::u16string& Title() const { return title_; }

  // Shows the main window as the start asked and runs the loop until the window is closed;
  // gives the exit code. Every turn of the loop is an error boundary of its own.
  int Run(TForm1& form, form::StartState start);

  // An error that escaped the processing of a message: the capture is cancelled, then the
  // error is reported. Never throws.
  void HandleException(std::exception_ptr error) noexcept;
  // The error box: modal, owned by the main window (disabled meanwhile), MB_OK | MB_ICONERROR,
  // captioned with the title. Returns when the user has dismissed it. Never throws.
  void ShowException(const form::ErrorMessage& error) noexcept;

  void SetMainWindow(HWND window) { main_window_ = window; }

 private:
  HINSTANCE instance_;
  std::u16string title_;
  HWND main_window_ = nullptr;
};

// Runs a message's processing inside the error boundary: an exception ends it, goes to the
// application's report, and the message counts as processed with the result given.
template <typename Processing>
LRESULT Guarded(Application& application, LRESULT result_on_error, Processing&& processing) noexcept {
  try {
    return processing();
  } catch (...) {
    application.HandleException(std::current_exception());
    return result_on_error;
  }
}

// The full path of the program file.
std::wstring ProgramPath();

}  // namespace ui::win32
