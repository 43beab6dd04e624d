#include "ui/form/key_outcome.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "calc/key_codes.h"

namespace {

using namespace ui::form;
using Key = KeyEvent::Key;

// What a box does with a press, from the field's text and kind: the classification, the key
// filter and the action of a passed character together, as every shell takes it.
class BoxKeyOutcome : public ::testing::Test {
 protected:
  struct Box : BoxView {
    void ShowText(std::u16string_view) override {}
  };
  struct Report : ErrorReport {
    void ReportError(const ErrorMessage&) override {}
  };
  std::array<BoxView*, calc::kFieldCount> Views() {
    std::array<BoxView*, calc::kFieldCount> views{};
    for (std::size_t i = 0; i < views.size(); ++i) views[i] = &boxes[i];
    return views;
  }
  // A character key: its label, what it types, the modifiers held ("shift ctrl alt").
  KeyOutcome Character(int field, char16_t label, std::u16string_view text, std::string_view held = "") {
    return OutcomeOf(binding, field, Held({Key::kCharacterKey, label, text}, held));
  }
  KeyOutcome Named(int field, Key key, std::string_view held = "") {
    return OutcomeOf(binding, field, Held({key, 0, u""}, held));
  }
  static KeyEvent Held(KeyEvent event, std::string_view held) {
    event.shift = held.find("shift") != held.npos;
    event.ctrl = held.find("ctrl") != held.npos;
    event.alt = held.find("alt") != held.npos;
    return event;
  }

  std::array<Box, calc::kFieldCount> boxes;
  Report report;
  SheetBinding binding{Views(), report};
};

TEST_F(BoxKeyOutcome, AnInputBoxTypesWhatItsFilterPasses) {
  EXPECT_EQ(KeyOutcome::kBoxActs, Character(1, u'5', u"5"));
  EXPECT_EQ(KeyOutcome::kBoxActs, Character(2, u'Q', u"5", "ctrl alt"));  // AltGr types
  for (const char16_t* typed : {u"a", u"e", u"-", u",", u" ", u"+", u"\uFF15"})
    EXPECT_EQ(KeyOutcome::kDrop, Character(1, typed[0], typed)) << int{typed[0]};
}

TEST_F(BoxKeyOutcome, APointPassesOnlyWhereTheFieldHasNone) {
  EXPECT_EQ(KeyOutcome::kDrop, Character(1, u'.', u"."));  // "0.00", selected or not
  binding.UserEdit(1, u"12");
  EXPECT_EQ(KeyOutcome::kBoxActs, Character(1, u'.', u"."));
  // Field 8's filter reads field 8, although its handler is named after field 7.
  EXPECT_EQ(KeyOutcome::kDrop, Character(8, u'.', u"."));
  binding.UserEdit(8, u"");
  EXPECT_EQ(KeyOutcome::kBoxActs, Character(8, u'.', u"."));
}

TEST_F(BoxKeyOutcome, ControlCharactersAreDroppedOrErase) {
  EXPECT_EQ(KeyOutcome::kEraseBack, Named(1, Key::kBackspace));
  EXPECT_EQ(KeyOutcome::kEraseBack, Character(1, u'H', u"h", "ctrl"));  // Ctrl+H types a backspace
  for (const char16_t letter : std::u16string_view(u"CVXZAY"))
    EXPECT_EQ(KeyOutcome::kDrop, Character(5, letter, u"", "ctrl")) << int{letter};
  EXPECT_EQ(KeyOutcome::kDrop, Named(6, Key::kEnter));
  EXPECT_EQ(KeyOutcome::kDrop, Named(6, Key::kEscape));
  EXPECT_EQ(KeyOutcome::kDrop, Named(6, Key::kBackspace, "ctrl"));  // 127
  EXPECT_EQ(KeyOutcome::kDrop, Character(6, u'5', u"5", "alt"));    // a menu key
}

TEST_F(BoxKeyOutcome, KeysThatAreCommandsReachTheBoxUnfiltered) {
  for (const char* held : {"", "shift", "ctrl"}) EXPECT_EQ(KeyOutcome::kBoxActs, Named(1, Key::kOther, held));
  EXPECT_EQ(KeyOutcome::kBoxActs, Named(1, Key::kF10));
  EXPECT_EQ(KeyOutcome::kEditMenu, Named(1, Key::kF10, "shift"));
  EXPECT_EQ(KeyOutcome::kEditMenu, Named(1, Key::kMenu));
  EXPECT_EQ(KeyOutcome::kEditMenu, Named(3, Key::kMenu));
}

TEST_F(BoxKeyOutcome, AResultBoxActsOnEveryPress) {
  // Read-only, it takes no typing; its Ctrl+C and Ctrl+A copy and select.
  for (int field : {3, 4, 7, 9}) {
    EXPECT_EQ(KeyOutcome::kBoxActs, Character(field, u'C', u"c", "ctrl")) << field;
    EXPECT_EQ(KeyOutcome::kBoxActs, Character(field, u'A', u"a", "ctrl")) << field;
    EXPECT_EQ(KeyOutcome::kBoxActs, Character(field, u'5', u"5")) << field;
    EXPECT_EQ(KeyOutcome::kBoxActs, Named(field, Key::kBackspace)) << field;
    EXPECT_EQ(KeyOutcome::kBoxActs, Named(field, Key::kEnter)) << field;
  }
}

// A character that the platform derived itself, as Windows delivers it, takes the same way from
// the filter on.
TEST_F(BoxKeyOutcome, ATypedCharacterMeetsTheFilterAndTheAction) {
  EXPECT_EQ(KeyOutcome::kBoxActs, OutcomeOfTyped(binding, 1, u'7'));
  EXPECT_EQ(KeyOutcome::kDrop, OutcomeOfTyped(binding, 1, u'x'));
  EXPECT_EQ(KeyOutcome::kDrop, OutcomeOfTyped(binding, 1, u'.'));
  EXPECT_EQ(KeyOutcome::kEraseBack, OutcomeOfTyped(binding, 2, calc::kBackspace));
  for (char16_t control : {calc::kEnter, calc::kEscape, char16_t{3}, char16_t{22}, char16_t{127}})
    EXPECT_EQ(KeyOutcome::kDrop, OutcomeOfTyped(binding, 5, control)) << int{control};
  for (char16_t any : {u'x', char16_t{3}, calc::kBackspace, calc::kEnter})
    EXPECT_EQ(KeyOutcome::kBoxActs, OutcomeOfTyped(binding, 9, any)) << int{any};
}

}  // namespace
