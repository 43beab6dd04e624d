#include "calc/wide_uint.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "test_support.h"

namespace {

using calc::detail::DivideWide;
using calc::detail::MultiplyWide;
namespace portable = calc::detail::portable;

// Operands that reach the corrections of the long division: divisors just above 2^63 and just
// below 2^64, dividends just below them, and runs of ones.
std::uint64_t Draw(test::SeededRandom& random) {
  switch (random() % 4) {
    case 0:
      return (std::uint64_t{1} << 63) + random() % 1024;
    case 1:
      return ~std::uint64_t{0} - random() % 1024;
    case 2:
      return ~std::uint64_t{0} << (random() % 64);
    default:
      return random();
  }
}

// The portable forms are what platforms without a 128-bit integer use; they must agree with
// the fast forms, and division must satisfy dividend = quotient × divisor + remainder with
// the remainder below the divisor, checked with the portable multiplication.
TEST(WideUint, PortableFormsAgreeWithTheFastOnes) {
  test::SeededRandom random(128);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t a = Draw(random);
    const std::uint64_t b = Draw(random);
    const calc::detail::Wide fast = MultiplyWide(a, b);
    const calc::detail::Wide slow = portable::MultiplyWide(a, b);
    ASSERT_EQ(fast.high, slow.high) << a << " * " << b;
    ASSERT_EQ(fast.low, slow.low) << a << " * " << b;

    const std::uint64_t divisor = Draw(random) | (std::uint64_t{1} << 63);
    const std::uint64_t high = Draw(random) % divisor;
    const std::uint64_t low = Draw(random);
    const calc::detail::QuotientRemainder q = portable::DivideWide(high, low, divisor);
    const calc::detail::QuotientRemainder f = DivideWide(high, low, divisor);
    ASSERT_EQ(f.quotient, q.quotient) << high << ":" << low << " / " << divisor;
    ASSERT_EQ(f.remainder, q.remainder) << high << ":" << low << " / " << divisor;
    ASSERT_LT(q.remainder, divisor);
    calc::detail::Wide back = portable::MultiplyWide(q.quotient, divisor);
    back.low += q.remainder;
    if (back.low < q.remainder) ++back.high;
    ASSERT_EQ(high, back.high) << high << ":" << low << " / " << divisor;
    ASSERT_EQ(low, back.low) << high << ":" << low << " / " << divisor;
  }
}

}  // namespace
