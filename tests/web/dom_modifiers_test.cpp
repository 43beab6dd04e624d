#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string_view>

#include "ui/web/dom_key.h"

namespace {

using ui::web::DomModifiers;
using ui::web::kDomModifierBits;
using ui::web::ModifiersOfBits;

int HeldCount(const DomModifiers& modifiers) {
  return int{modifiers.shift} + int{modifiers.ctrl} + int{modifiers.alt} + int{modifiers.meta};
}

int AllBits() {
  int all = 0;
  for (const auto& modifier : kDomModifierBits) all |= modifier.bit;
  return all;
}

// The page's script builds its bits from this table alone (through the description), so each
// entry must name a property of the DOM's KeyboardEvent and hold a bit of its own.
TEST(DomModifierBits, NameTheFourPropertiesOfAKeyboardEventEachWithABitOfItsOwn) {
  std::set<std::u16string_view> properties;
  int seen = 0;
  for (const auto& modifier : kDomModifierBits) {
    properties.insert(modifier.property);
    EXPECT_EQ(1, std::popcount(static_cast<unsigned>(modifier.bit))) << modifier.bit;
    EXPECT_EQ(0, seen & modifier.bit) << modifier.bit;
    seen |= modifier.bit;
  }
  EXPECT_EQ((std::set<std::u16string_view>{u"shiftKey", u"ctrlKey", u"altKey", u"metaKey"}), properties);
}

TEST(DomModifierBits, EachBitHoldsItsOwnModifierAndNoOther) {
  for (const auto& modifier : kDomModifierBits) {
    const DomModifiers held = ModifiersOfBits(modifier.bit);
    EXPECT_TRUE(held.*modifier.held) << modifier.bit;
    EXPECT_EQ(1, HeldCount(held)) << modifier.bit;
  }
  EXPECT_EQ(0, HeldCount(ModifiersOfBits(0)));
  EXPECT_EQ(4, HeldCount(ModifiersOfBits(AllBits())));   // so no two bits hold the same modifier
  EXPECT_EQ(0, HeldCount(ModifiersOfBits(~AllBits())));  // bits beyond the table are ignored
}

}  // namespace
