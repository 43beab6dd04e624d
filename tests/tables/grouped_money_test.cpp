// Money as spreadsheets save it is entered without its separators; anything else that looks
// like it (a decimal comma, groups of another size) is left as it is, for the window's rules
// to refuse.
#include "tables/grouped_money.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace {

struct GroupedCase {
  const char* text;
  const char* entered;
};

std::ostream& operator<<(std::ostream& out, const GroupedCase& c) { return out << c.text; }

class GroupedMoney : public ::testing::TestWithParam<GroupedCase> {};

TEST_P(GroupedMoney, IsEnteredWithoutItsSeparatorsOnlyWhereGroupedInThrees) {
  const GroupedCase& c = GetParam();
  std::u16string scratch;
  EXPECT_EQ(c.entered, calc::ToUtf8(tables::WithoutGrouping(test::U16(c.text), scratch)));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GroupedMoney,
    ::testing::Values(GroupedCase{"36,000.00", "36000.00"}, GroupedCase{"-1,234,567", "-1234567"},
                      GroupedCase{"+1,000", "+1000"}, GroupedCase{"1,000.", "1000."},
                      GroupedCase{"999,999,999.999", "999999999.999"}, GroupedCase{"1000", "1000"},
                      GroupedCase{"1,00", "1,00"}, GroupedCase{"1,0000", "1,0000"},
                      GroupedCase{"0,123", "0,123"}, GroupedCase{"1234,567", "1234,567"},
                      GroupedCase{"1,000,00", "1,000,00"}, GroupedCase{",100", ",100"},
                      GroupedCase{"1,000.00.5", "1,000.00.5"}, GroupedCase{"1.000,00", "1.000,00"},
                      GroupedCase{" 1,000", " 1,000"}, GroupedCase{"1,000 ", "1,000 "},
                      GroupedCase{"1,000e3", "1,000e3"}, GroupedCase{"--1,000", "--1,000"},
                      GroupedCase{"１,０００", "１,０００"}, GroupedCase{"", ""}, GroupedCase{",", ","}),
    [](const auto& info) { return test::RowName(info.param.text) + "_" + std::to_string(info.index); });

}  // namespace
