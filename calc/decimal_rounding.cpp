#include "calc/decimal_rounding.h"

#include <algorithm>
#include <utility>

#include "calc/big_uint.h"
#include "calc/wide_uint.h"

namespace calc::detail {

namespace {

// Quanta of the extended format: a value is m × 2^e with m < 2^64 and e ≥ -16445; the largest
// finite value has e = 16320.
constexpr int kMinQuantumExponent = -16445;
constexpr int kMaxQuantumExponent = 16320;

// A positive value as an exact fraction.
struct Fraction {
  BigUint numerator;
  BigUint denominator;
};

// A positive value cut after its 64 leading bits, or fewer where it is subnormal: the bits kept,
// the exponent of the lowest of them, the next bit, and whether any bit below that one is set.
struct Truncated {
  std::uint64_t significand;
  int exponent;
  bool round_bit;
  bool sticky;
};

// The integer that decimal digits spell, taken nine digits at a time.
BigUint ReadDigits(std::string_view digits) {
  BigUint value;
  for (std::size_t i = 0; i < digits.size();) {
    std::uint32_t chunk = 0;
    std::uint32_t factor = 1;
    for (int k = 0; k < 9 && i < digits.size(); ++k, ++i) {
      chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i] - '0');
      factor *= 10;
    }
    value.MultiplyAdd(factor, chunk);
  }
  return value;
}

Fraction ScaleByPowerOfTen(BigUint integer, std::int64_t scale) {
  Fraction fraction{std::move(integer), BigUint(1)};
  if (scale >= 0) {
    fraction.numerator.MultiplyByPow10(static_cast<unsigned>(scale));
  } else {
    fraction.denominator.MultiplyByPow10(static_cast<unsigned>(-scale));
  }
  return fraction;
}

// Scales the fraction by 2^-shift so that its quotient has 65 or 66 bits (64 for the
// significand, one to round by), or fewer where the value is subnormal; gives the shift.
int AlignForDivision(Fraction& fraction) {
  const int shift = std::max(static_cast<int>(fraction.numerator.BitLength()) -
                                 static_cast<int>(fraction.denominator.BitLength()) - 65,
                             kMinQuantumExponent - 1);
  if (shift < 0) {
    fraction.numerator.ShiftLeft(static_cast<unsigned>(-shift));
  } else {
    fraction.denominator.ShiftLeft(static_cast<unsigned>(shift));
  }
  return shift;
}

// The quotient of an aligned fraction, below 2^66, bit by bit; the remainder stays in the
// numerator.
Wide DivideLong(Fraction& fraction) {
  Wide quotient{0, 0};
  BigUint& divisor = fraction.denominator;
  divisor.ShiftLeft(65);
  for (int bit = 65; bit >= 0; --bit) {
    if (Compare(fraction.numerator, divisor) >= 0) {
      fraction.numerator.Subtract(divisor);
      if (bit >= 64) {
        quotient.high |= std::uint64_t{1} << (bit - 64);
      } else {
        quotient.low |= std::uint64_t{1} << bit;
      }
    }
    divisor.ShiftRightOne();
  }
  return quotient;
}

Truncated Truncate(Fraction fraction) {
  int shift = AlignForDivision(fraction);
  Wide quotient = DivideLong(fraction);
  bool sticky = !fraction.numerator.IsZero();
  if (quotient.high >> 1 != 0) {  // 66 bits: the lowest joins the sticky bits
    sticky = sticky || (quotient.low & 1) != 0;
    quotient.low = (quotient.low >> 1) | (quotient.high << 63);
    quotient.high >>= 1;
    ++shift;
  }
  return {(quotient.low >> 1) | (quotient.high << 63), shift + 1, (quotient.low & 1) != 0, sticky};
}

std::optional<Extended> RoundToNearestEven(Truncated value, Sign sign) {
  std::uint64_t significand = value.significand;
  int exponent = value.exponent;
  if (value.round_bit && (value.sticky || (significand & 1) != 0)) {
    if (++significand == 0) {  // carried out of 64 bits
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  if (exponent > kMaxQuantumExponent) return std::nullopt;
  return Extended::FromParts(significand, exponent, sign);
}

}  // namespace

std::optional<Extended> RoundDecimalExactly(std::string_view digits, std::int64_t scale, Sign sign) {
  BigUint integer = ReadDigits(digits);
  if (integer.IsZero()) return Extended::FromParts(0, 0, sign);
  return RoundToNearestEven(Truncate(ScaleByPowerOfTen(std::move(integer), scale)), sign);
}

}  // namespace calc::detail
