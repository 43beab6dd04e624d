#include <gtest/gtest.h>
#include <locale.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "calc/amount_text.h"
#include "calc/decimal_reader.h"
#include "calc/decimal_rounding.h"
#include "native_x87.h"
#include "test_support.h"

namespace {

using calc::TextToAmount;
using test::U16;

struct ReadCase {
  const char* text;
  double expected;
};

class ReadsValue : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadsValue, ToTheExactDouble) {
  EXPECT_TRUE(test::SameBits(GetParam().expected, TextToAmount(U16(GetParam().text))))
      << "text '" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, ReadsValue,
    ::testing::Values(
        ReadCase{"0.00", 0.0}, ReadCase{"42000.00", 42000.0}, ReadCase{"  12.5  ", 12.5}, ReadCase{"+7", 7.0},
        ReadCase{"0001.50", 1.5}, ReadCase{"1e3", 1000.0}, ReadCase{"1E3", 1000.0},
        ReadCase{"1.e5", 100000.0}, ReadCase{"2e", 2.0}, ReadCase{"2e+", 2.0}, ReadCase{"2e-", 2.0},
        ReadCase{".", 0.0}, ReadCase{"5.", 5.0}, ReadCase{".5", 0.5}, ReadCase{"-.", -0.0},
        ReadCase{"-0", -0.0}, ReadCase{"-0.00", -0.0}, ReadCase{".e7", 0.0}, ReadCase{"-12.25e-2", -0.1225},
        ReadCase{"0.1", 0.1}, ReadCase{"1e-400", 0.0}, ReadCase{"-1e-400", -0.0},
        ReadCase{"0.0000000000000000000000000000001e31", 1.0},
        ReadCase{"1000000000000000000000000000000000000000e-38", 10.0},
        ReadCase{"92233720368547758.07", 92233720368547758.07}, ReadCase{"1.7976931348623158e308", DBL_MAX},
        ReadCase{"4.9406564584124654e-324", 0x1p-1074}, ReadCase{"2.4703282292062328e-324", 0x1p-1074},
        ReadCase{"2.4703282292062327e-324", 0.0}, ReadCase{"0e4999", 0.0},
        ReadCase{"1e-00000000000000000005", 1e-5}),
    [](const auto& info) { return test::RowName(info.param.text); });

// Rounding to extended first and then to double is not the same as rounding straight to
// double: this text lies just above the midpoint 1 + 2^-53 between 1 and the next double, but
// within half an extended unit of it, so the extended value is the midpoint and the double is
// 1 (ties to even). A reader that goes straight to double gives 1 + 2^-52.
TEST(TextToAmount, RoundsTwiceThroughExtended) {
  const char* text = "1.0000000000000001110231494954629083427022351315827108919620513916015625";
  EXPECT_TRUE(test::SameBits(1.0, TextToAmount(U16(text))));
  EXPECT_EQ(std::strtod(text, nullptr), 1.0 + 0x1p-52);
}

struct ErrorCase {
  const char* text;
  const char* error_class;
  const char* message;
};

class FailsToRead : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FailsToRead, WithItsClassAndWholeMessage) {
  const ErrorCase& row = GetParam();
  EXPECT_TRUE(
      test::ThrowsCalcError([&] { return TextToAmount(U16(row.text)); }, row.error_class, U16(row.message)));
}

constexpr const char* kNotANumber = "EConvertError";

INSTANTIATE_TEST_SUITE_P(
    Grammar, FailsToRead,
    ::testing::Values(
        ErrorCase{"", kNotANumber, "'' is not a valid floating point value"},
        ErrorCase{"   ", kNotANumber, "'   ' is not a valid floating point value"},
        ErrorCase{" 1x ", kNotANumber, "' 1x ' is not a valid floating point value"},
        ErrorCase{"abc", kNotANumber, "'abc' is not a valid floating point value"},
        ErrorCase{"+", kNotANumber, "'+' is not a valid floating point value"},
        ErrorCase{"-", kNotANumber, "'-' is not a valid floating point value"},
        ErrorCase{"e3", kNotANumber, "'e3' is not a valid floating point value"},
        ErrorCase{"+e3", kNotANumber, "'+e3' is not a valid floating point value"},
        ErrorCase{"1,000.00", kNotANumber, "'1,000.00' is not a valid floating point value"},
        ErrorCase{"0,5", kNotANumber, "'0,5' is not a valid floating point value"},
        ErrorCase{"1 000", kNotANumber, "'1 000' is not a valid floating point value"},
        ErrorCase{"- 5", kNotANumber, "'- 5' is not a valid floating point value"},
        ErrorCase{"5-", kNotANumber, "'5-' is not a valid floating point value"},
        ErrorCase{"+-5", kNotANumber, "'+-5' is not a valid floating point value"},
        ErrorCase{"12a", kNotANumber, "'12a' is not a valid floating point value"},
        ErrorCase{"1.2.3", kNotANumber, "'1.2.3' is not a valid floating point value"},
        ErrorCase{"1e2.5", kNotANumber, "'1e2.5' is not a valid floating point value"},
        ErrorCase{"1e+-2", kNotANumber, "'1e+-2' is not a valid floating point value"},
        ErrorCase{"INF", kNotANumber, "'INF' is not a valid floating point value"},
        ErrorCase{"NAN", kNotANumber, "'NAN' is not a valid floating point value"},
        ErrorCase{"0x10", kNotANumber, "'0x10' is not a valid floating point value"},
        ErrorCase{"\t1", kNotANumber, "'\t1' is not a valid floating point value"},
        ErrorCase{"1\n", kNotANumber, "'1\n' is not a valid floating point value"},
        ErrorCase{"\xC2\xA0"
                  "1",
                  kNotANumber,
                  "'\xC2\xA0"
                  "1' is not a valid floating point value"},
        ErrorCase{"１２", kNotANumber, "'１２' is not a valid floating point value"},
        ErrorCase{"1　", kNotANumber, "'1　' is not a valid floating point value"},
        ErrorCase{"－5", kNotANumber, "'－5' is not a valid floating point value"},
        ErrorCase{"1e5000", kNotANumber, "'1e5000' is not a valid floating point value"},
        ErrorCase{"1e00005000", kNotANumber, "'1e00005000' is not a valid floating point value"},
        ErrorCase{"1e4933", kNotANumber, "'1e4933' is not a valid floating point value"},
        ErrorCase{"-1.19e4932", kNotANumber, "'-1.19e4932' is not a valid floating point value"},
        ErrorCase{"1e0500", "EOverflow", "Floating point overflow"},
        ErrorCase{"1e4932", "EOverflow", "Floating point overflow"},
        ErrorCase{"-1.18e4932", "EOverflow", "Floating point overflow"},
        ErrorCase{"1e309", "EOverflow", "Floating point overflow"},
        ErrorCase{"1.7976931348623159e308", "EOverflow", "Floating point overflow"}),
    [](const auto& info) { return test::RowName(info.param.text); });

// --- Long texts -----------------------------------------------------------------------------

TEST(TextToAmount, ReadsTextsOfMillionsOfDigits) {
  std::u16string thirds = u"0." + std::u16string(1'000'000, u'3');
  EXPECT_TRUE(test::SameBits(1.0 / 3, TextToAmount(thirds)));
  std::u16string huge = u"1" + std::u16string(10'000'000, u'0');
  EXPECT_TRUE(test::ThrowsCalcError([&] { return TextToAmount(huge); }, "EConvertError",
                                    u"'" + huge + u"' is not a valid floating point value"));
  std::u16string tiny = u"0." + std::u16string(10'000'000, u'0') + u"1";
  EXPECT_TRUE(test::SameBits(0.0, TextToAmount(tiny)));
  // Ten million zeros after the point, and as many digits again shifted back by an exponent.
  std::u16string shifted = u"0." + std::u16string(400, u'0') + u"25e402";
  EXPECT_TRUE(test::SameBits(25.0, TextToAmount(shifted)));
}

TEST(TextToAmount, ReadsAFieldOfAOneAndFourHundredZerosAsOverflow) {
  EXPECT_TRUE(test::ThrowsCalcError([] { return TextToAmount(u"1" + std::u16string(400, u'0')); },
                                    "EOverflow", u"Floating point overflow"));
}

// --- Correct rounding, against independent references ---------------------------------------

using Parts = calc::Extended::Parts;

// glibc's strtold reads the x87 format with correct rounding, independently of the core.
#if QUENLOR_HAS_NATIVE_X87 && defined(__GLIBC__)
#define QUENLOR_HAS_REFERENCE_READER 1

// The decomposition of the native extended format, written out independently of the core.
Parts PartsOf(long double value) {
  const calc::Sign sign = std::signbit(value) ? calc::Sign::kNegative : calc::Sign::kPositive;
  if (value == 0) return Parts{0, 0, sign};
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);
  auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  exponent -= 64;
  if (exponent < -16445) {
    significand >>= -16445 - exponent;
    exponent = -16445;
  }
  return Parts{significand, exponent, sign};
}

// strtold in the "C" locale. nullopt where it overflows to an infinity.
std::optional<Parts> ReferenceRead(const std::string& text) {
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
  const long double value = strtold_l(text.c_str(), nullptr, c_locale);
  if (std::isinf(value)) return std::nullopt;
  return PartsOf(value);
}
#else
#define QUENLOR_HAS_REFERENCE_READER 0
#endif

std::optional<Parts> CoreRead(const std::string& text) {
  std::optional<calc::Extended> value = calc::detail::ReadExtended(U16(text));
  if (!value) return std::nullopt;
  return value->ToParts();
}

std::string Show(const std::optional<Parts>& parts) {
  if (!parts) return "beyond the extended range";
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, "%s0x%016llx * 2^%d", parts->sign == calc::Sign::kNegative ? "-" : "",
                static_cast<unsigned long long>(parts->significand), parts->exponent);
  return buffer;
}

::testing::AssertionResult ReadsAs(const std::string& text, const std::optional<Parts>& expected) {
  const std::optional<Parts> actual = CoreRead(text);
  if (expected == actual) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "text " << (text.size() > 120 ? text.substr(0, 120) + "..." : text) << "\n  expected "
         << Show(expected) << "\n  actual   " << Show(actual);
}

#if QUENLOR_HAS_REFERENCE_READER
::testing::AssertionResult ReadsLikeReference(const std::string& text) {
  return ReadsAs(text, ReferenceRead(text));
}
#endif

// A decimal digit string times a small factor, for building exact decimal expansions of
// binary values independently of the core's big integers.
void MultiplyDecimal(std::string& digits, int factor) {
  int carry = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    const int product = (*it - '0') * factor + carry;
    *it = static_cast<char>('0' + product % 10);
    carry = product / 10;
  }
  while (carry != 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
    carry /= 10;
  }
}

// The exact decimal text of the midpoint (2m + 1) × 2^(exponent - 1) between m × 2^exponent
// and (m + 1) × 2^exponent; 2m + 1 is formed in decimal, since it may not fit 64 bits.
std::string ExactMidpoint(std::uint64_t m, int exponent) {
  std::string digits = std::to_string(m);
  MultiplyDecimal(digits, 2);
  digits.back() = static_cast<char>(digits.back() + 1);  // 2m ends in an even digit
  if (exponent - 1 >= 0) {
    for (int i = 0; i < exponent - 1; ++i) MultiplyDecimal(digits, 2);
    return digits;
  }
  // odd × 2^-k = odd × 5^k / 10^k
  const int k = 1 - exponent;
  for (int i = 0; i < k; ++i) MultiplyDecimal(digits, 5);
  if (static_cast<int>(digits.size()) <= k) digits.insert(0, k + 1 - digits.size(), '0');
  digits.insert(digits.size() - k, ".");
  return digits;
}

// Midpoints between neighbouring extended values, written out in full: the hardest texts to
// round. Exactly on the midpoint the even neighbour wins; the smallest excess, however far
// out, rounds up; the smallest shortfall rounds down. Where the processor has it, the
// reference reader must agree too.
TEST(CorrectRounding, MidpointsWrittenInFullRoundToTheRightNeighbour) {
  struct Midpoint {
    std::uint64_t significand;  // of the lower neighbour; the midpoint is (2m+1) × 2^(e-1)
    int exponent;
  };
  const Midpoint midpoints[] = {
      {0x8000000000000000ULL, -63},    {0x8000000000000001ULL, -63},    {0xFFFFFFFFFFFFFFFFULL, -100},
      {0xCCCCCCCCCCCCCCCCULL, -67},    {0x8000000000000000ULL, 0},      {0xFFFFFFFFFFFFFFFEULL, 1000},
      {0xFFFFFFFFFFFFFFFFULL, 16320},   // half a unit above the largest value: overflows
      {0x8000000000000000ULL, -16445},  // smallest normal and its upper neighbour
      {0x0000000000000001ULL, -16445},  // between the two smallest subnormals
      {0x0000000000000000ULL, -16445},  // half the smallest subnormal
      {0x1234567890ABCDEFULL, -16445}, {0xDEADBEEFDEADBEEFULL, -16000},
  };
  for (const Midpoint& m : midpoints) {
    const std::optional<Parts> lower = m.significand == 0
                                           ? Parts{0, 0, calc::Sign::kPositive}
                                           : Parts{m.significand, m.exponent, calc::Sign::kPositive};
    std::optional<Parts> upper = Parts{m.significand + 1, m.exponent, calc::Sign::kPositive};
    if (m.significand == UINT64_MAX) {
      upper = m.exponent == 16320
                  ? std::nullopt
                  : std::optional<Parts>(Parts{1ULL << 63, m.exponent + 1, calc::Sign::kPositive});
    }
    const std::optional<Parts>& even = m.significand % 2 == 0 ? lower : upper;

    const std::string exact = ExactMidpoint(m.significand, m.exponent);
    SCOPED_TRACE("midpoint above " + Show(Parts{m.significand, m.exponent, calc::Sign::kPositive}));
    const std::string point = exact.find('.') == std::string::npos ? exact + "." : exact;
    const std::string above = point + std::string(20000, '0') + "1";
    // One unit lower in the last digit, then more digits: just below the midpoint.
    std::string below = exact;
    auto digit = below.rbegin();
    for (; *digit == '0'; ++digit) *digit = '9';
    *digit = static_cast<char>(*digit - 1);
    below += exact == point ? "9999" : ".9999";

    EXPECT_TRUE(ReadsAs(exact, even));
    EXPECT_TRUE(ReadsAs(above, upper));
    EXPECT_TRUE(ReadsAs(below, lower));
#if QUENLOR_HAS_REFERENCE_READER
    if (test::NativeRoundsToSixtyFourBits()) {
      for (const std::string& text : {exact, above, below}) EXPECT_TRUE(ReadsLikeReference(text));
    }
#endif
  }
}

TEST(CorrectRounding, RandomTextsAgreeWithTheReference) {
#if !QUENLOR_HAS_REFERENCE_READER
  GTEST_SKIP() << "no correctly rounding reader of the x87 format here (glibc's strtold on x86)";
#else
  QUENLOR_REQUIRE_NATIVE_X87();
  test::SeededRandom random(20111231);
  const int lengths[] = {1, 5, 17, 19, 20, 25, 40, 120, 800, 13000};
  for (int round = 0; round < 3000; ++round) {
    const int length = lengths[random() % std::size(lengths)];
    std::string digits;
    for (int i = 0; i < length; ++i) digits += static_cast<char>('0' + random() % 10);
    const int point = static_cast<int>(random() % (length + 1));
    std::string text = digits.substr(0, point) + "." + digits.substr(point);
    const int exponent_range[] = {30, 350, 5000};
    const int range = exponent_range[random() % 3];
    const long exponent = static_cast<long>(random() % (2 * range + 1)) - range;
    if (exponent > -4999 && exponent < 4999) text += "e" + std::to_string(exponent);
    if (random() % 4 == 0) text = "-" + text;
    ASSERT_TRUE(ReadsLikeReference(text));
  }
#endif
}

// The fast path (at most 19 digits, scale within ±27) against the exact big-integer path.
TEST(CorrectRounding, FastPathAgreesWithTheExactPath) {
  test::SeededRandom random(8121);
  for (int round = 0; round < 20000; ++round) {
    const int length = 1 + static_cast<int>(random() % 19);
    std::string digits;
    for (int i = 0; i < length; ++i) digits += static_cast<char>('0' + random() % 10);
    digits[0] = static_cast<char>('1' + random() % 9);
    const int scale = static_cast<int>(random() % 55) - 27;
    const std::string text = digits + "e" + std::to_string(scale);
    const std::optional<calc::Extended> exact =
        calc::detail::RoundDecimalExactly(digits, scale, calc::Sign::kPositive);
    ASSERT_TRUE(exact.has_value());
    ASSERT_EQ(exact->ToParts(), CoreRead(text).value()) << text;
  }
}

}  // namespace
