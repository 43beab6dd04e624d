#pragma once

#include <functional>
#include <memory>

#include "ui/win32/application.h"
#include "ui/win32/main_form.h"

namespace ui::win32 {

// The start, in order: the application object (Initialize), the main window, hidden, as an
// unowned top-level window with the program's one taskbar button (CreateForm), then Run with
// the start request of show_command. Gives the exit code: 0 once the window is closed, 1 after
// the fatal box "Application Error" where the window could not be built.
int RunApplication(Application& application, const std::function<std::unique_ptr<TForm1>()>& create_form,
                   int show_command);

}  // namespace ui::win32
