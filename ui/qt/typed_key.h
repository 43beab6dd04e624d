#pragma once

#include <optional>

class QKeyEvent;

namespace ui {

// What a key press means for a box's key filter.
struct TypedKey {
  enum class Kind {
    kCharacter,  // a typed character, for the filter to judge
    kKey,        // a key the box handles as a key (Tab, Delete, arrows, Insert combinations...)
    kNothing,    // a press that types nothing (Alt with a character is a menu key)
  };
  Kind kind;
  char16_t character = 0;
};

// Derives the typed character from the key and its modifiers, the way a Windows edit box
// receives it: printable characters as typed; Backspace 8, Enter 13, Escape 27; Ctrl with a
// letter gives that letter's control code 1-26, Ctrl+[ \ ] 27-29, Ctrl+Backspace 127 and
// Ctrl+Enter 10. Never from the platform's event text for control characters: on X11 Ctrl+C
// arrives with text 3 and Delete with 127, under the offscreen plugin Ctrl+C with "c".
TypedKey ClassifyKeyPress(const QKeyEvent& event);

}  // namespace ui
