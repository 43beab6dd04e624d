/*
 * Checks how a browser key press, given as the DOM's key and code strings plus the modifiers held,
 * turns into the form's KeyEvent. Each table row supplies the press with its expected kind and
 * label. The single test body works out the expected text and modifiers from the same row, so a
 * new case needs only a new row.
 */
#include "ui/web/dom_key.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "tests/test_support.h"

namespace {

using ui::form::KeyEvent;
using ui::web::DomModifiers;
using ui::web::KeyEventOf;

// Searching for substrings lets one string hold several modifiers, such as "shift ctrl"; an empty
// string holds none. The four results are positional, so their order must match the fields of
// DomModifiers.
DomModifiers Held(std::string_view held) {
  return {held.find("shift") != held.npos, held.find("ctrl") != held.npos, held.find("alt") != held.npos,
          held.find("meta") != held.npos};
}

// What a DOM press becomes: a character key carries its label and what it types; a named key
// its kind; anything else, and every press with Command, types nothing of its own.
struct EventRow {
  const char* name;
  const char* key;
  const char* code;
  const char* held;
  KeyEvent::Key kind;
  // Zero where the kind is not a character key. It is a single UTF-16 unit, so the emoji row
  // expects the first half of its surrogate pair, 0xD83D.
  char16_t label;
};

class DomKeyEvent : public ::testing::TestWithParam<EventRow> {};

TEST_P(DomKeyEvent, TakesKindLabelTextAndModifiers) {
  const EventRow& row = GetParam();
  const std::u16string key = test::U16(row.key);
  const KeyEvent event = KeyEventOf(key, test::U16(row.code), Held(row.held));
  EXPECT_EQ(row.kind, event.key);
  const bool character = row.kind == KeyEvent::Key::kCharacterKey;
  EXPECT_EQ(row.label, event.label);
  // The text is the whole key, not the label: "%" on Digit5 expects label 5 but text "%".
  EXPECT_EQ(character ? key : std::u16string(), std::u16string(event.text));
  // Meta is not compared below; it shows in the kind instead, as "v" with meta expects kOther.
  const DomModifiers held = Held(row.held);
  EXPECT_EQ(held.shift, event.shift);
  EXPECT_EQ(held.ctrl, event.ctrl);
  EXPECT_EQ(held.alt, event.alt);
}

using enum KeyEvent::Key;
// The row names become part of the test names, so GoogleTest needs them unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Presses, DomKeyEvent,
    ::testing::Values(EventRow{"letter", "a", "KeyA", "", kCharacterKey, u'A'},
                      EventRow{"capital", "A", "KeyA", "shift", kCharacterKey, u'A'},
                      EventRow{"letter_of_another_layout", "ф", "KeyA", "ctrl", kCharacterKey, u'A'},
                      EventRow{"digit", "5", "Digit5", "", kCharacterKey, u'5'},
                      EventRow{"keypad_digit", "5", "Numpad5", "", kCharacterKey, u'5'},
                      EventRow{"sign_on_a_digit_key", "%", "Digit5", "shift", kCharacterKey, u'5'},
                      EventRow{"point", ".", "Period", "", kCharacterKey, u'.'},
                      EventRow{"keypad_point", ".", "NumpadDecimal", "", kCharacterKey, u'.'},
                      EventRow{"space", " ", "Space", "", kCharacterKey, u' '},
                      EventRow{"bracket", "[", "BracketLeft", "ctrl", kCharacterKey, u'['},
                      EventRow{"outside_the_basic_plane", "😀", "", "", kCharacterKey, u'\xD83D'},
                      EventRow{"backspace", "Backspace", "Backspace", "", kBackspace, 0},
                      EventRow{"enter", "Enter", "NumpadEnter", "", kEnter, 0},
                      EventRow{"escape", "Escape", "Escape", "", kEscape, 0},
                      EventRow{"f10", "F10", "F10", "shift", kF10, 0},
                      EventRow{"menu_key", "ContextMenu", "ContextMenu", "", kMenu, 0},
                      EventRow{"tab", "Tab", "Tab", "", kOther, 0},
                      EventRow{"delete", "Delete", "Delete", "", kOther, 0},
                      EventRow{"arrow", "ArrowLeft", "ArrowLeft", "", kOther, 0},
                      EventRow{"touch_keyboard", "Unidentified", "", "", kOther, 0},
                      EventRow{"dead_key", "Dead", "Quote", "", kOther, 0},
                      EventRow{"input_method", "Process", "KeyN", "", kOther, 0},
                      EventRow{"command_with_a_letter", "v", "KeyV", "meta", kOther, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
