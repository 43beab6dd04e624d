#pragma once

#include <string_view>

#include "ui/form/typed_key.h"

namespace ui::web {

// A keydown event of the DOM as the shared classification takes it. key and code are the
// event's own: key is what the press types ("a", "A", "5", " ") or names ("Backspace",
// "ArrowLeft", "Unidentified" from a touch keyboard), code the physical key ("KeyA", "Digit5",
// "Numpad5"). A character key is labelled by its physical key where that is a letter, a digit
// or a bracket, so that Ctrl with it gives the same control character under any layout, as on
// Windows. A press with Command (meta) held is a command of the platform's text box, as Ctrl
// with Insert is on Windows: it types nothing. The event's text refers to key, which must
// outlive it.
struct DomModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};
form::KeyEvent KeyEventOf(std::u16string_view key, std::u16string_view code, DomModifiers modifiers);

}  // namespace ui::web
