#pragma once

#include "ui/qt/application.h"

namespace ui::qt {

// The program's start, from the application object to the exit code: 0 once the main window
// is closed, 1 after the fatal box "Application Error" where the window could not be built.
int RunApplication(Application& application, const Application::FormFactory& factory);

}  // namespace ui::qt
