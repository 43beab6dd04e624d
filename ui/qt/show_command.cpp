/*
 * Reads the process's start-up information and passes on wShowWindow only where
 * STARTF_USESHOWWINDOW marks it as set.
 */
#include "ui/qt/show_command.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace ui::qt {

std::optional<int> ReadShowCommand() {
#ifdef _WIN32
  STARTUPINFOW info{};
  info.cb = sizeof info;
  GetStartupInfoW(&info);
  if ((info.dwFlags & STARTF_USESHOWWINDOW) != 0) return info.wShowWindow;
#endif
  return std::nullopt;
}

}  // namespace ui::qt
