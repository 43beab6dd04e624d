#pragma once

#include <optional>

namespace ui::form {

// The first state of the main window, as the program was asked to start.
enum class StartState { kNormal, kMaximized, kMinimized };

// Show command 3 (maximized) and 7 (minimized without activation) are honoured; any other
// command, or none, gives the normal state.
StartState StartStateFor(std::optional<int> show_command);

}  // namespace ui::form
