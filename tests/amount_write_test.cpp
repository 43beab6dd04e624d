/*
 * Checks how a double amount is written as text with two decimals. Table rows fix the text for
 * chosen values, and a second table holds amounts whose hundredths do not fit a signed 64-bit
 * integer and must raise EInvalidOp. Ties go to the even hundredth, and a result of zero loses its
 * minus sign. The last test sends random amounts out through MyFloatToStr and back through
 * TextToAmount. Row labels become gtest names, so they must be unique within a table and hold only
 * letters, digits and underscores.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "calc/amount_text.h"
#include "test_support.h"

namespace {

using calc::MyFloatToStr;

struct WriteCase {
  const char* label;
  double amount;
  const char* text;
};

class WritesText : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WritesText, WithTwoDecimals) {
  EXPECT_EQ(test::U16(GetParam().text), MyFloatToStr(GetParam().amount))
      << "amount " << test::Describe(GetParam().amount);
}

// 0.375 is exactly 37.5 hundredths and goes to the even 38, while 0.625 is 62.5 and goes to the
// even 62. 99.995 carries through both decimals into a third whole digit.
INSTANTIATE_TEST_SUITE_P(
    Rounding, WritesText,
    ::testing::Values(
        WriteCase{"zero", 0.0, "0.00"}, WriteCase{"negative_zero", -0.0, "0.00"},
        WriteCase{"fields_default", 42000.0, "42000.00"}, WriteCase{"half", 1234.5, "1234.50"},
        WriteCase{"carry", 2.996, "3.00"}, WriteCase{"carry_to_whole", 12345.99609375, "12346.00"},
        WriteCase{"carry_to_hundred", 99.995, "100.00"},
        WriteCase{"tie_even_down", 123456789.125, "123456789.12"},
        WriteCase{"ten_to_15", 1e15, "1000000000000000.00"},
        WriteCase{"largest_listed", 92233720368547744.0, "92233720368547744.00"},
        WriteCase{"most_negative", -92233720368547744.0, "-92233720368547744.00"},
        WriteCase{"tie_0125", 0.125, "0.12"}, WriteCase{"tie_0375", 0.375, "0.38"},
        WriteCase{"tie_0625", 0.625, "0.62"},
        // Rounding acts on the double's exact value: the product with 100 is exact.
        WriteCase{"nearest_1005_below", 1.005, "1.00"}, WriteCase{"nearest_1115_below", 1.115, "1.11"},
        WriteCase{"nearest_0005", 0.005, "0.01"}, WriteCase{"nearest_0015_below_half", 0.015, "0.01"},
        WriteCase{"negative", -0.05, "-0.05"}, WriteCase{"negative_rounds_away", -0.005, "-0.01"},
        WriteCase{"negative_to_zero", -0.004, "0.00"},
        WriteCase{"negative_large", -1e15, "-1000000000000000.00"},
        WriteCase{"subnormal", 0x1p-1074, "0.00"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(MyFloatToStr, FormsTheProductWithOneHundredExactly) {
  // The double nearest 0.015 lies below it; times 100 in double it would round to exactly 1.5
  // and then to 2 hundredths.
  EXPECT_EQ(0.015 * 100.0, 1.5);
  EXPECT_EQ(u"0.01", MyFloatToStr(0.015));
}

struct UnwritableCase {
  const char* label;
  double amount;
};

// From 2^63 hundredths upward; the doubles on either side of 2^63 / 100 are 92233720368547744
// (inside) and 92233720368547760 (outside).
class FailsToWrite : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(FailsToWrite, WhereTheHundredthsLeaveTheSigned64BitRange) {
  const double amount = GetParam().amount;
  EXPECT_TRUE(test::ThrowsCalcError([amount] { return MyFloatToStr(amount); }, "EInvalidOp",
                                    u"Invalid floating point operation"));
}

// 92233720368547760 times 100 is 9223372036854776000, just 192 past 2^63 = 9223372036854775808.
INSTANTIATE_TEST_SUITE_P(
    Range, FailsToWrite,
    ::testing::Values(UnwritableCase{"ten_to_17", 1e17},
                      UnwritableCase{"two_to_63_over_100_rounded_up", 92233720368547760.0},
                      UnwritableCase{"minus_ten_to_300", -1e300},
                      UnwritableCase{"minus_two_to_63_over_100_rounded_away", -92233720368547760.0}),
    [](const auto& info) { return std::string(info.param.label); });

// A written text reads back to an Amount that is written as the same text, for amounts below
// 10^13.
TEST(MyFloatToStr, WrittenTextsReadBackToTheSameText) {
  test::SeededRandom random(4242);
  for (int i = 0; i < 100000; ++i) {
    // The exponent runs from -1 to 42, so the bound lies between 0.5 and 2^42, about 4.4 × 10^12.
    // Drawing the exponent first gives small amounts as much weight as large ones.
    const double magnitude = std::ldexp(1.0, static_cast<int>(random() % 44) - 1);
    const double amount = std::uniform_real_distribution<double>(-magnitude, magnitude)(random);
    const std::u16string text = MyFloatToStr(amount);
    // Texts are compared, not doubles, because writing drops digits: 1.234 becomes "1.23" and
    // cannot read back as 1.234.
    ASSERT_EQ(text, MyFloatToStr(calc::TextToAmount(text))) << test::Describe(amount);
  }
}

}  // namespace
