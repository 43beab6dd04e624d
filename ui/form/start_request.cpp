/*
 * Maps a show command to a start state; an empty optional equals neither number.
 */
#include "ui/form/start_request.h"

namespace ui::form {

StartState StartStateFor(std::optional<int> show_command) {
  if (show_command == 3) return StartState::kMaximized;
  if (show_command == 7) return StartState::kMinimized;
  return StartState::kNormal;
}

}  // namespace ui::form
