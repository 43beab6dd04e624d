#include "ui/web/dom_key.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "calc/errors.h"
#include "tests/test_support.h"
#include "ui/form/sheet_binding.h"
#include "ui/web/key_outcome.h"

namespace {

using ui::form::KeyEvent;
using ui::web::DomModifiers;
using ui::web::KeyEventOf;
using ui::web::KeyOutcome;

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
  EXPECT_EQ(character ? key : std::u16string(), std::u16string(event.text));
  const DomModifiers held = Held(row.held);
  EXPECT_EQ(held.shift, event.shift);
  EXPECT_EQ(held.ctrl, event.ctrl);
  EXPECT_EQ(held.alt, event.alt);
}

using enum KeyEvent::Key;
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

// What a box does with a DOM press, from the field's text and kind: the classification, the
// key filter and the action of a passed character together.
class PageBox : public ::testing::Test {
 protected:
  struct Box : ui::form::BoxView {
    void ShowText(std::u16string_view) override {}
  };
  struct Report : ui::form::ErrorReport {
    void ReportError(const ui::form::ErrorMessage&) override {}
  };
  std::array<ui::form::BoxView*, calc::kFieldCount> Views() {
    std::array<ui::form::BoxView*, calc::kFieldCount> views{};
    for (std::size_t i = 0; i < views.size(); ++i) views[i] = &boxes[i];
    return views;
  }
  KeyOutcome Press(int field, const char* key, const char* code, const char* held = "") {
    const std::u16string key_text = test::U16(key);
    return ui::web::OutcomeOf(binding, field, KeyEventOf(key_text, test::U16(code), Held(held)));
  }

  std::array<Box, calc::kFieldCount> boxes;
  Report report;
  ui::form::SheetBinding binding{Views(), report};
};

TEST_F(PageBox, AnInputBoxLetsThroughWhatItsFilterPasses) {
  EXPECT_EQ(KeyOutcome::kBrowser, Press(1, "5", "Digit5"));
  EXPECT_EQ(KeyOutcome::kBrowser, Press(1, "5", "Numpad5"));
  EXPECT_EQ(KeyOutcome::kBrowser, Press(2, "5", "Digit5", "ctrl alt"));  // AltGr types
  for (const char* letter : {"a", "e", "-", ",", " ", "+", "５"}) {
    EXPECT_EQ(KeyOutcome::kDrop, Press(1, letter, "")) << letter;
  }
}

TEST_F(PageBox, APointPassesOnlyWhereTheFieldHasNone) {
  EXPECT_EQ(KeyOutcome::kDrop, Press(1, ".", "Period"));  // "0.00", selected or not
  binding.UserEdit(1, u"12");
  EXPECT_EQ(KeyOutcome::kBrowser, Press(1, ".", "Period"));
  // Field 8's filter reads field 8, although its handler is named after field 7.
  EXPECT_EQ(KeyOutcome::kDrop, Press(8, ".", "NumpadDecimal"));
  binding.UserEdit(8, u"");
  EXPECT_EQ(KeyOutcome::kBrowser, Press(8, ".", "NumpadDecimal"));
}

TEST_F(PageBox, ControlCharactersAreDroppedOrErase) {
  EXPECT_EQ(KeyOutcome::kEraseBack, Press(1, "Backspace", "Backspace"));
  EXPECT_EQ(KeyOutcome::kEraseBack, Press(1, "h", "KeyH", "ctrl"));  // Ctrl+H types a backspace
  for (const char* letter : {"c", "v", "x", "z", "a", "y"}) {
    EXPECT_EQ(KeyOutcome::kDrop, Press(5, letter, "Key", "ctrl")) << "Ctrl+" << letter;
  }
  EXPECT_EQ(KeyOutcome::kDrop, Press(6, "Enter", "Enter"));
  EXPECT_EQ(KeyOutcome::kDrop, Press(6, "Escape", "Escape"));
  EXPECT_EQ(KeyOutcome::kDrop, Press(6, "Backspace", "Backspace", "ctrl"));  // 127
  EXPECT_EQ(KeyOutcome::kDrop, Press(6, "5", "Digit5", "alt"));              // a menu key
}

TEST_F(PageBox, KeysThatAreCommandsReachTheBoxUnfiltered) {
  EXPECT_EQ(KeyOutcome::kBrowser, Press(1, "Insert", "Insert", "shift"));
  EXPECT_EQ(KeyOutcome::kBrowser, Press(1, "Delete", "Delete"));
  EXPECT_EQ(KeyOutcome::kBrowser, Press(1, "Delete", "Delete", "shift"));
  EXPECT_EQ(KeyOutcome::kBrowser, Press(1, "Tab", "Tab", "shift"));
  EXPECT_EQ(KeyOutcome::kBrowser, Press(1, "ArrowLeft", "ArrowLeft"));
  EXPECT_EQ(KeyOutcome::kBrowser, Press(1, "ContextMenu", "ContextMenu"));
  EXPECT_EQ(KeyOutcome::kBrowser, Press(1, "F10", "F10", "shift"));
  EXPECT_EQ(KeyOutcome::kBrowser, Press(1, "v", "KeyV", "meta"));
  // A touch keyboard's press names no key; its text is judged when it arrives.
  EXPECT_EQ(KeyOutcome::kBrowser, Press(1, "Unidentified", ""));
}

TEST_F(PageBox, AResultBoxLeavesEveryPressToTheBrowser) {
  // Read-only, it takes no typing; its Ctrl+C and Ctrl+A copy and select.
  for (int field : {3, 4, 7, 9}) {
    EXPECT_EQ(KeyOutcome::kBrowser, Press(field, "c", "KeyC", "ctrl")) << field;
    EXPECT_EQ(KeyOutcome::kBrowser, Press(field, "a", "KeyA", "ctrl")) << field;
    EXPECT_EQ(KeyOutcome::kBrowser, Press(field, "5", "Digit5")) << field;
    EXPECT_EQ(KeyOutcome::kBrowser, Press(field, "Backspace", "Backspace")) << field;
  }
}

}  // namespace
