#pragma once

#include <optional>

namespace ui::qt {

// The show command the process was started with: on Windows from its start-up information
// where the starter set one; elsewhere there is no such request.
std::optional<int> ReadShowCommand();

}  // namespace ui::qt
