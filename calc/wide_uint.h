#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace calc::detail {

// The two words of a 128-bit unsigned integer.
struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

struct QuotientRemainder {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

// Portable forms, in 32-bit halves: used wherever the compiler has no 128-bit integer, and open
// to tests everywhere so that they are checked on every platform.
namespace portable {

constexpr Wide MultiplyWide(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_low = a & 0xFFFFFFFFu;
  const std::uint64_t a_high = a >> 32;
  const std::uint64_t b_low = b & 0xFFFFFFFFu;
  const std::uint64_t b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t high_high = a_high * b_high;
  // Each partial sum fits 64 bits: (2^32 - 1)^2 + 2 × (2^32 - 1) < 2^64.
  const std::uint64_t middle = (low_low >> 32) + (low_high & 0xFFFFFFFFu) + (high_low & 0xFFFFFFFFu);
  return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
          (middle << 32) | (low_low & 0xFFFFFFFFu)};
}

// Long division in base 2^32 (two quotient digits, each estimated from the top digits and
// corrected at most twice). The divisor must have its top bit set and exceed high.
constexpr QuotientRemainder DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const std::uint64_t d_high = divisor >> 32;
  const std::uint64_t d_low = divisor & 0xFFFFFFFFu;
  std::uint64_t remainder = high;
  std::uint64_t digits[2] = {low >> 32, low & 0xFFFFFFFFu};
  std::uint64_t quotient = 0;
  for (std::uint64_t digit : digits) {
    // Divide (remainder, digit), three base-2^32 digits with remainder < divisor, by divisor.
    std::uint64_t q = remainder / d_high;
    std::uint64_t r = remainder % d_high;
    while (q >= kBase || q * d_low > ((r << 32) | digit)) {
      --q;
      r += d_high;
      if (r >= kBase) break;
    }
    // (remainder × 2^32 + digit) - q × divisor, computed modulo 2^64: the true value is below
    // divisor, so it fits.
    remainder = (remainder << 32) + digit - q * divisor;
    quotient = (quotient << 32) | q;
  }
  return {quotient, remainder};
}

}  // namespace portable

constexpr Wide MultiplyWide(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ using Uint128 = unsigned __int128;
  const Uint128 product = Uint128{a} * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  return portable::MultiplyWide(a, b);
#endif
}

// (high × 2^64 + low) ÷ divisor, for a divisor with its top bit set and high below it, so that
// the quotient fits 64 bits.
constexpr QuotientRemainder DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
#if defined(__x86_64__)
  // One instruction gives quotient and remainder; the library routine behind a 128-bit division
  // computes them apart, at several times the cost.
  if (!std::is_constant_evaluated()) {
    std::uint64_t quotient = 0;
    std::uint64_t remainder = 0;
    __asm__("divq %[divisor]"
            : "=a"(quotient), "=d"(remainder)
            : "a"(low), "d"(high), [divisor] "rm"(divisor));
    return {quotient, remainder};
  }
#endif
#if defined(__SIZEOF_INT128__)
  __extension__ using Uint128 = unsigned __int128;
  const Uint128 dividend = (Uint128{high} << 64) | low;
  return {static_cast<std::uint64_t>(dividend / divisor), static_cast<std::uint64_t>(dividend % divisor)};
#else
  return portable::DivideWide(high, low, divisor);
#endif
}

}  // namespace calc::detail
