#include "ui/start_request.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace ui {

StartState StartStateFor(std::optional<int> show_command) {
  if (show_command == 3) return StartState::kMaximized;
  if (show_command == 7) return StartState::kMinimized;
  return StartState::kNormal;
}

std::optional<int> ReadShowCommand() {
#ifdef _WIN32
  STARTUPINFOW info{};
  info.cb = sizeof info;
  GetStartupInfoW(&info);
  if ((info.dwFlags & STARTF_USESHOWWINDOW) != 0) return info.wShowWindow;
#endif
  return std::nullopt;
}

}  // namespace ui
