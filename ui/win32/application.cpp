/*
 * Runs the message loop and turns exceptions that escape a message into an error box. Run shows
 * the form, then handles messages until WM_QUIT; what is thrown goes through HandleException to
 * ShowException, and the loop goes on. The box takes its caption from the title fixed at
 * construction and its owner from SetMainWindow, null until that is called.
 */
#include "ui/win32/application.h"

#include <commctrl.h>

#include "ui/form/title.h"
#include "ui/win32/main_form.h"
#include "ui/win32/wide_text.h"

namespace ui::win32 {

std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // A result equal to the buffer size means the path was cut, so the buffer doubles, 260 to 520,
    // and the call is repeated. A failure returns 0 and gives an empty path.
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// Initialize: the common controls of the manifest's version are loaded and registered before
// any window is made.
Application::Application(HINSTANCE instance)
    : instance_(instance), title_(form::DefaultTitle(View(ProgramPath()))) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
}

int Application::Run(TForm1& form, form::StartState start) {
  form.Show(start);
  MSG message{};
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return 1;
    try {
      // Comes before TranslateMessage, so that a Tab the form takes is not also posted as a
      // character.
      if (form.TakesKey(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    } catch (...) {
      HandleException(std::current_exception());
    }
  }
}

void Application::HandleException(std::exception_ptr error) noexcept {
  if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
  try {
    ShowException(form::DescribeCaught(error));
  } catch (...) {
    // Nothing is left to report with when even the description cannot be made.
  }
}

void Application::ShowException(const form::ErrorMessage& error) noexcept {
  try {
    const std::wstring text = Wide(error.text);
    const std::wstring caption = Wide(title_);
    MessageBoxW(main_window_, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
  } catch (...) {
    // Needs no string of its own, so it still works when building the texts above threw.
    MessageBoxW(main_window_, nullptr, nullptr, MB_OK | MB_ICONERROR);
  }
}

}  // namespace ui::win32
