// The software extended type against the processor's x87 unit, bit for bit, on random operands
// of every kind the arithmetic can meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <utility>

#include "calc/bit_cast.h"
#include "calc/extended.h"
#include "native_x87.h"
#include "test_support.h"

namespace {

using calc::Extended;
using Random = test::SeededRandom;
using Pair = std::pair<Extended, Extended>;

#if defined(QUENLOR_LONG_TESTS)
constexpr int kPairsPerKind = 20'000'000;
#else
constexpr int kPairsPerKind = 100'000;
#endif

// An x87 significand stores its leading one in bit 63, where a double only implies it, so random
// bits must be made to agree with the exponent.
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

// A valid encoding: the integer bit is set exactly for normal values.
Extended Encoded(bool negative, std::uint32_t biased_exponent, std::uint64_t significand) {
  // Callers may pass any 64 bits: 0x8000000000000001 with exponent 0 becomes the subnormal
  // significand 1, and 1 with exponent 5 becomes 0x8000000000000001.
  significand = biased_exponent == 0 ? significand & ~kIntegerBit : significand | kIntegerBit;
  // The exponent must fit 15 bits; a larger one would run into the sign at bit 15.
  return Extended::FromEncoding(static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | biased_exponent),
                                significand);
}

int Uniform(Random& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

// Amounts as fields hold them, the schedules' rates and constants, and the products a tax
// formula forms from them.
Extended CoreTypical(Random& random) {
  // Drawing the magnitude first spreads the amounts over all sizes up to 10^15, where a single
  // uniform draw would give almost only huge ones. With scale 1000, hundredths may be 123 and the
  // amount 1.23 or, one time in four, -1.23.
  const double scale = std::pow(10.0, Uniform(random, 0, 17));
  const double hundredths = std::floor(std::uniform_real_distribution<double>(0, scale)(random));
  const Extended amount(hundredths / 100 * (random() % 4 == 0 ? -1 : 1));
  // Remainders 4 and 5 both reach default, so a plain amount comes twice as often as each other
  // case.
  switch (random() % 6) {
    case 0:
      // 0xCCCCCCCCCCCCCCCD is about 0.8 * 2^64, so the exponents -68, -67 and -66 give 0.05, 0.1
      // and 0.2 rounded to 64 bits.
      return Extended::FromParts(0xCCCCCCCCCCCCCCCDu, -68 + Uniform(random, 0, 2));
    case 1:
      // In the same way these are 0.3 and 0.35, from about 0.6 * 2^64 and 0.7 * 2^64.
      return Extended::FromParts(random() % 2 ? 0x999999999999999Au : 0xB333333333333333u, -65);
    case 2:
      return Extended(static_cast<double>(Uniform(random, 0, 15000)));
    case 3:
      return amount * Extended::FromParts(0xB333333333333333u, -65);
    default:
      return amount;
  }
}

// Any bit pattern is taken, so subnormals, infinities and NaNs turn up too, and the checks must
// cope with NaN operands.
Extended AnyDouble(Random& random) { return Extended(calc::BitCast<double>(random())); }

Extended FullRange(Random& random) {
  switch (random() % 16) {
    case 0:
      // The shift varies the leading zeros: by 63 it leaves only 0 or 1, that is zero or the
      // smallest subnormal.
      return Encoded(random() % 2, 0, random() >> Uniform(random, 0, 63));  // subnormal or zero
    case 1:
      return Encoded(random() % 2, static_cast<std::uint32_t>(Uniform(random, 1, 64)), random());
    case 2:
      return Encoded(random() % 2, static_cast<std::uint32_t>(Uniform(random, 32700, 32766)), random());
    case 3:
      return Encoded(random() % 2, 0x7FFF, kIntegerBit);  // an infinity
    default:
      // The bound 32766 keeps out exponent 0x7FFF, so no NaN is drawn here; NaNs come only from
      // operations such as infinity minus infinity.
      return Encoded(random() % 2, static_cast<std::uint32_t>(Uniform(random, 0, 32766)), random());
  }
}

// Significands of long runs of ones and zeros, which carry rounding all the way through.
Extended Runs(Random& random) {
  std::uint64_t significand = 0;
  // Fills from the top bit down; capping each length by the bits left makes them add up to exactly
  // 64. Neighbouring runs may draw the same value and join into a longer one.
  for (int bit = 64; bit > 0;) {
    const int length = std::min(bit, Uniform(random, 1, 40));
    significand <<= length - 1;
    significand <<= 1;
    // Sets the bits just shifted in: for length 3, (1 << 2 << 1) - 1 is 7.
    if (random() % 2 != 0) significand |= (std::uint64_t{1} << (length - 1) << 1) - 1;
    bit -= length;
  }
  // Three times in four the exponent stays within 70 of the bias 16383, so two operands are often
  // close enough in size for their significands to overlap in a sum.
  const std::uint32_t exponent = random() % 4 == 0
                                     ? static_cast<std::uint32_t>(Uniform(random, 0, 32766))
                                     : static_cast<std::uint32_t>(16383 + Uniform(random, -70, 70));
  return Encoded(random() % 2, exponent, significand);
}

// Braces evaluate left to right, so the first draw is a; between function arguments the order
// would be open.
Pair Independent(Extended (*draw)(Random&), Random& random) { return {draw(random), draw(random)}; }

// Operands a few units apart, or one binade apart, so that a difference cancels almost all bits.
Pair NearCancellation(Random& random) {
  const Extended a = random() % 2 ? Runs(random) : FullRange(random);
  const std::int64_t delta = static_cast<std::int64_t>(random() % 64) - 32;
  const std::uint32_t biased = a.SignExponent() & 0x7FFFu;
  // Only an infinity has this exponent here; paired with itself it tests infinity minus infinity
  // and infinity over infinity.
  if (biased == 0x7FFF) return {a, a};
  // Together with the max below, this keeps a normal exponent within 1 to 32766, so the step of
  // one binade cannot make b subnormal or infinite.
  const std::uint32_t shifted =
      biased == 0 ? 0 : std::min<std::uint32_t>(32766, biased + Uniform(random, -1, 1));
  // The sum may wrap or change bit 63; Encoded restores that bit to suit the exponent. The sign is
  // drawn anew, so some pairs cancel in a + b and others in a - b.
  const Extended b = Encoded(random() % 2, std::max<std::uint32_t>(shifted, biased == 0 ? 0 : 1),
                             a.Significand() + static_cast<std::uint64_t>(delta));
  return {a, b};
}

// Exponents that put products and quotients right at the edges of the range: the subnormals,
// the smallest normal and the overflow threshold.
Pair NearTheRangesEdges(Random& random) {
  const int a_exponent = Uniform(random, 1, 32766);
  // The biased exponent aimed at for the result: around 0 for the subnormals, around 32767 for
  // overflow.
  const int edge = random() % 2 ? Uniform(random, -70, 2) : Uniform(random, 32760, 32770);
  const bool quotient = random() % 2 != 0;
  // A product has the biased exponent a + b - 16383, a quotient a - b + 16383; both are solved for
  // b here. With a 10000 and edge 0, the product needs b 6383 and the quotient b 26383.
  int b_exponent = quotient ? a_exponent - edge + 16383 : edge - a_exponent + 16383;
  // Where no finite b reaches the edge, the nearest exponent serves; 32767 would encode an
  // infinity or a NaN.
  b_exponent = std::clamp(b_exponent, 0, 32766);
  return {Encoded(random() % 2, static_cast<std::uint32_t>(a_exponent), random()),
          Encoded(random() % 2, static_cast<std::uint32_t>(b_exponent), random())};
}

struct OperandKind {
  const char* name;
  Pair (*draw)(Random&);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OperandKind.
void PrintTo(const OperandKind& kind, std::ostream* out) { *out << kind.name; }

const OperandKind kKinds[] = {
    {"CoreTypical", [](Random& r) { return Independent(CoreTypical, r); }},
    {"AnyDouble", [](Random& r) { return Independent(AnyDouble, r); }},
    {"FullRange", [](Random& r) { return Independent(FullRange, r); }},
    {"Runs", [](Random& r) { return Independent(Runs, r); }},
    {"NearCancellation", NearCancellation},
    {"NearTheRangesEdges", NearTheRangesEdges},
};

class AgainstNative : public ::testing::TestWithParam<OperandKind> {
 protected:
  void SetUp() override { QUENLOR_REQUIRE_NATIVE_X87(); }
};

// Its callers stand inside #if blocks, so without native x87 support nothing uses it and the
// attribute keeps the compiler quiet.
[[maybe_unused]] std::string Operands(Extended a, Extended b) {
  return "a " + test::DescribeExtended(a) + ", b " + test::DescribeExtended(b);
}

// Runs check on every pair of the kind; stops at the first failure, which names its operands.
template <typename Check>
void ForEachPair(const OperandKind& kind, Check check) {
  Random random(20111);
  SCOPED_TRACE(std::string("kind ") + kind.name);
  for (int i = 0; i < kPairsPerKind; ++i) {
    const auto [a, b] = kind.draw(random);
    check(a, b);
    // A failed ASSERT returns from the check's lambda only, so the loop has to look for the
    // failure itself.
    if (::testing::Test::HasFailure()) return;
  }
}

TEST_P(AgainstNative, ArithmeticGivesTheSameBits) {
#if QUENLOR_HAS_NATIVE_X87
  ForEachPair(GetParam(), [](Extended a, Extended b) {
    const long double x = test::ToNative(a);
    const long double y = test::ToNative(b);
    ASSERT_TRUE(test::SameAsNative(x + y, a + b)) << "+ " << Operands(a, b);
    ASSERT_TRUE(test::SameAsNative(x - y, a - b)) << "- " << Operands(a, b);
    ASSERT_TRUE(test::SameAsNative(x * y, a * b)) << "* " << Operands(a, b);
    ASSERT_TRUE(test::SameAsNative(x / y, a / b)) << "/ " << Operands(a, b);
    ASSERT_TRUE(test::SameAsNative(-x, -a)) << "negation " << Operands(a, b);
  });
#endif
}

TEST_P(AgainstNative, ComparisonsAgree) {
#if QUENLOR_HAS_NATIVE_X87
  ForEachPair(GetParam(), [](Extended a, Extended b) {
    const long double x = test::ToNative(a);
    // Random pairs are hardly ever equal, so a is also compared with itself and its negation; a
    // zero then meets the zero of the other sign. For a NaN, all five comparisons must be false.
    for (const Extended other : {b, a, -a}) {
      const long double y = test::ToNative(other);
      ASSERT_EQ(x == y, a == other) << "== " << Operands(a, other);
      ASSERT_EQ(x < y, a < other) << "< " << Operands(a, other);
      ASSERT_EQ(x > y, a > other) << "> " << Operands(a, other);
      ASSERT_EQ(x <= y, a <= other) << "<= " << Operands(a, other);
      ASSERT_EQ(x >= y, a >= other) << ">= " << Operands(a, other);
    }
    ASSERT_EQ(std::signbit(x), a.SignBit()) << Operands(a, b);
    ASSERT_EQ(std::isfinite(x), a.IsFinite()) << Operands(a, b);
  });
#endif
}

TEST_P(AgainstNative, RoundingToDoubleAndToIntegerAgree) {
#if QUENLOR_HAS_NATIVE_X87
  ForEachPair(GetParam(), [](Extended a, Extended b) {
    // Products and quotients usually fill all 64 bits, so they need real rounding even where a and
    // b began as doubles.
    for (const Extended value : {a, a * b, a / b}) {
      const long double x = test::ToNative(value);
      const double stored = static_cast<double>(x);
      const double rounded = value.RoundToDouble();
      // Comparing bits tells -0.0 from 0.0, which == would not; NaNs may differ in their payload.
      ASSERT_TRUE(calc::BitCast<std::uint64_t>(stored) == calc::BitCast<std::uint64_t>(rounded) ||
                  (std::isnan(stored) && std::isnan(rounded)))
          << "to double " << test::DescribeExtended(value);
      ASSERT_TRUE(test::SameAsNative(static_cast<long double>(stored), Extended(stored)))
          << "from double " << test::DescribeExtended(value);
      // Under the default rounding mode ties go to even: 2.5 gives 2 and 3.5 gives 4.
      const long double integral = std::nearbyint(x);
      ASSERT_TRUE(test::SameAsNative(integral, value.RoundToInteger()))
          << "to integer " << test::DescribeExtended(value);
      // Outside this range the cast is undefined. The upper bound is exclusive because 2^63 does
      // not fit, and a NaN fails both comparisons.
      if (integral >= -0x1p63L && integral < 0x1p63L) {
        ASSERT_EQ(static_cast<std::int64_t>(integral), value.RoundToInteger().ToInt64())
            << "to int64 " << test::DescribeExtended(value);
      }
    }
  });
#endif
}

TEST(AgainstNativeFromParts, BuildsTheSameValues) {
  QUENLOR_REQUIRE_NATIVE_X87();
#if QUENLOR_HAS_NATIVE_X87
  Random random(20112);
  for (int i = 0; i < kPairsPerKind; ++i) {
    const std::uint64_t significand = random() >> Uniform(random, 0, 63);
    // At -16445 the significand counts units of the smallest subnormal; at 16320 even 2^64 - 1
    // stays finite, being then the largest extended value.
    const int exponent = Uniform(random, -16445, 16320);
    const bool negative = random() % 2 != 0;
    const Extended built =
        Extended::FromParts(significand, exponent, negative ? calc::Sign::kNegative : calc::Sign::kPositive);
    const long double magnitude = std::ldexp(static_cast<long double>(significand), exponent);
    // Only where the value is exactly representable, as FromParts requires.
    if (magnitude != 0 && std::ldexp(magnitude, -exponent) != static_cast<long double>(significand)) continue;
    ASSERT_TRUE(test::SameAsNative(negative ? -magnitude : magnitude, built))
        << significand << " * 2^" << exponent;
    if (significand != 0 || !negative) {
      // One value has many splits, such as 2 * 2^0 and 1 * 2^1, so the parts are judged by the
      // value they rebuild, not against the inputs.
      const Extended::Parts parts = built.ToParts();
      ASSERT_EQ(built, Extended::FromParts(parts.significand, parts.exponent, parts.sign));
    }
  }
#endif
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, AgainstNative, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<OperandKind>& info) { return info.param.name; });

}  // namespace
