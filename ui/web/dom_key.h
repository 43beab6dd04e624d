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

// How a press's modifiers cross from the page's script to the binding: one bit each, named by
// the KeyboardEvent property that holds it. The script takes this table from the description
// (description_json.h), so that the bits are written here only.
struct DomModifierBit {
  std::u16string_view property;
  int bit;
  bool DomModifiers::*held;
};
inline constexpr DomModifierBit kDomModifierBits[] = {
    {u"shiftKey", 1, &DomModifiers::shift},
    {u"ctrlKey", 2, &DomModifiers::ctrl},
    {u"altKey", 4, &DomModifiers::alt},
    {u"metaKey", 8, &DomModifiers::meta},
};
// The modifiers whose bits are set; other bits are ignored.
DomModifiers ModifiersOfBits(int bits);

form::KeyEvent KeyEventOf(std::u16string_view key, std::u16string_view code, DomModifiers modifiers);

}  // namespace ui::web
