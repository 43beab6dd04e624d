#pragma once

#include <string_view>

namespace ui::form {

// A key press as every toolkit can describe it.
struct KeyEvent {
  enum class Key {
    kCharacterKey,  // a key labelled with a character: letters, digits, signs, the space bar
    kBackspace,
    kEnter,  // Return or the keypad's Enter
    kEscape,
    kF10,
    kMenu,   // the context menu key
    kOther,  // a key that types nothing of its own: Tab, Delete, Insert, arrows, Home, End,
             // the other function keys, a modifier alone
  };
  Key key = Key::kOther;
  char16_t label = 0;        // a character key's character, letters as capitals: 'A', '5', '['
  std::u16string_view text;  // what the platform says the press types
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// What a key press means for an amount box.
struct TypedKey {
  enum class Kind {
    kCharacter,  // a typed character, for the key filter to judge
    kKey,        // a key the box handles as a key (Tab, Delete, arrows, Insert combinations...)
    kNothing,    // a press that types nothing (Alt with a character is a menu key)
    kEditMenu,   // Shift+F10 or the menu key: opens the edit menu at the caret
  };
  Kind kind;
  char16_t character = 0;
};

// Derives the typed character from the key and its modifiers, the way a Windows edit box
// receives it: printable characters as typed; Backspace 8, Enter 13, Escape 27; Ctrl with a
// letter gives that letter's control code 1-26, Ctrl+[ \ ] 27-29, Ctrl+Backspace 127 and
// Ctrl+Enter 10, Ctrl with any other character key nothing. Never from the platform's text for
// control characters, which platforms give differently (Ctrl+C arrives with the text 3 on X11
// and "c" elsewhere).
TypedKey ClassifyKey(const KeyEvent& event);

}  // namespace ui::form
