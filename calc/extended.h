#pragma once

#include <bit>
#include <cstdint>

#include "calc/bit_cast.h"
#include "calc/wide_uint.h"

namespace calc {

// Every tax and sum formula is evaluated in the binary format with a 64-bit significand and a
// 15-bit exponent (the x87 extended format), each operation rounding to nearest, ties to even;
// the result is rounded to double only where it is stored.
//
// The format is implemented here with integer arithmetic alone, so the results are the same
// bits on every compiler and processor, whatever the processor's own floating-point settings.
// The encoding is the x87 one: a sign, a biased exponent (bias 16383; 0 for zeros and
// subnormals, 32767 for infinities and NaNs) and a significand with an explicit integer bit,
// which is set exactly for normal values. Every operation gives the x87 result for any operands,
// zeros of both signs, subnormals and infinities included; an operation without a defined value
// (0 × ∞, ∞ - ∞, 0 ÷ 0, ∞ ÷ ∞) gives a NaN, and a NaN operand gives a NaN. Only NaN payloads are
// not modelled; the calculation never meets a NaN.
//
// The common case, normal operands and a normal result, is inline; everything else goes to
// out-of-line functions.
// The sign of a value built from its parts.
enum class Sign : bool { kPositive, kNegative };

class Extended {
 public:
  // Positive zero.
  constexpr Extended() = default;
  // Exact: every double is an extended value.
  constexpr explicit Extended(double value);

  // significand × 2^exponent, rounded to nearest, ties to even (exact where representable, as
  // every caller uses it), an infinity beyond the range.
  static Extended FromParts(std::uint64_t significand, int exponent, Sign sign = Sign::kPositive);

  // The inverse of FromParts for finite values: a normal value with the top bit of the
  // significand set, a subnormal with exponent -16445, zero as significand 0 and exponent 0.
  struct Parts {
    std::uint64_t significand;
    int exponent;
    Sign sign;
    friend bool operator==(const Parts&, const Parts&) = default;
  };
  Parts ToParts() const;

  // The encoding itself: bit 15 of sign_exponent is the sign, bits 0-14 the biased exponent.
  static constexpr Extended FromEncoding(std::uint16_t sign_exponent, std::uint64_t significand) {
    return Extended(sign_exponent, significand);
  }
  constexpr std::uint16_t SignExponent() const { return sign_exponent_; }
  constexpr std::uint64_t Significand() const { return significand_; }

  friend Extended operator+(Extended a, Extended b) { return Sum(a, b, false); }
  friend Extended operator-(Extended a, Extended b) { return Sum(a, b, true); }
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);
  constexpr Extended operator-() const { return Extended(sign_exponent_ ^ kSignBit, significand_); }

  // IEEE comparisons: zeros of both signs are equal, a NaN is unordered with everything.
  friend constexpr bool operator==(Extended a, Extended b);
  friend constexpr bool operator<(Extended a, Extended b);
  friend constexpr bool operator>(Extended a, Extended b) { return b < a; }
  friend constexpr bool operator<=(Extended a, Extended b) { return a < b || a == b; }
  friend constexpr bool operator>=(Extended a, Extended b) { return b < a || a == b; }

  constexpr bool SignBit() const { return (sign_exponent_ & kSignBit) != 0; }
  constexpr bool IsFinite() const { return BiasedExponent() != kMaxBiasedExponent; }
  constexpr bool IsNaN() const { return !IsFinite() && significand_ != kIntegerBit; }

  // Rounds to the nearest integer, ties to even; the sign of a zero result is that of the value.
  Extended RoundToInteger() const;
  // Exact for an integral value within the signed 64-bit range; other values are truncated
  // toward zero, and values beyond that range and NaNs give -2^63, as the x87 store does.
  std::int64_t ToInt64() const;

  // Rounds to the nearest double, ties to even, subnormal doubles included; a magnitude beyond
  // the double range gives an infinity. Storing an Amount checks for that (StoreAmount).
  double RoundToDouble() const;

 private:
  static constexpr std::uint32_t kSignBit = 0x8000;
  static constexpr std::int32_t kBias = 16383;
  static constexpr std::int32_t kMaxBiasedExponent = 0x7FFF;
  static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

  constexpr Extended(std::uint32_t sign_exponent, std::uint64_t significand)
      : significand_(significand), sign_exponent_(static_cast<std::uint16_t>(sign_exponent)) {}

  constexpr std::int32_t BiasedExponent() const { return sign_exponent_ & 0x7FFF; }
  constexpr bool IsZero() const { return BiasedExponent() == 0 && significand_ == 0; }
  constexpr bool IsNormal() const {
    return static_cast<std::uint32_t>(BiasedExponent() - 1) < kMaxBiasedExponent - 1;
  }
  static constexpr std::uint32_t SignField(bool negative) { return negative ? kSignBit : 0u; }
  static constexpr Extended Zero(bool negative) { return Extended(SignField(negative), 0); }
  static constexpr Extended Infinity(bool negative) {
    return Extended(SignField(negative) | kMaxBiasedExponent, kIntegerBit);
  }

  // Nearest, ties to even: extra holds the bits below the significand's last bit, its bit 0
  // standing also for anything non-zero further down.
  static constexpr bool RoundsUp(std::uint64_t significand, std::uint64_t extra) {
    return (extra >> 63) != 0 && ((extra << 1) | (significand & 1)) != 0;
  }

  // The value (significand + extra / 2^64) × 2^(exponent - kBias - 63), with the significand's
  // top bit set, rounded and packed.
  static Extended RoundAndPack(bool negative, std::int32_t exponent, std::uint64_t significand,
                               std::uint64_t extra) {
    if (static_cast<std::uint32_t>(exponent - 1) >= kMaxBiasedExponent - 1) [[unlikely]] {
      return RoundAndPackOutOfRange(negative, exponent, significand, extra);
    }
    if (RoundsUp(significand, extra)) {
      if (++significand == 0) {  // carried out of 64 bits
        significand = kIntegerBit;
        if (++exponent == kMaxBiasedExponent) return Infinity(negative);
      }
    }
    return Extended(SignField(negative) | static_cast<std::uint32_t>(exponent), significand);
  }
  // Results below the normal range are made subnormal before rounding; beyond it, an infinity.
  static Extended RoundAndPackOutOfRange(bool negative, std::int32_t exponent, std::uint64_t significand,
                                         std::uint64_t extra);

  // A finite non-zero value as significand × 2^(exponent - kBias - 63) with the top bit of the
  // significand set; subnormals get an exponent below 1.
  struct Unpacked {
    std::int32_t exponent;
    std::uint64_t significand;
  };
  Unpacked Unpack() const;

  static Extended Sum(Extended a, Extended b, bool subtract) {
    const bool a_negative = a.SignBit();
    const bool b_negative = b.SignBit() != subtract;
    if (!a.IsNormal() || !b.IsNormal()) [[unlikely]]
      return SumOfOthers(a, b, subtract);
    const Unpacked x{a.BiasedExponent(), a.significand_};
    const Unpacked y{b.BiasedExponent(), b.significand_};
    return a_negative == b_negative ? AddMagnitudes(a_negative, x, y) : SubtractMagnitudes(a_negative, x, y);
  }
  static Extended AddMagnitudes(bool negative, Unpacked a, Unpacked b);
  static Extended SubtractMagnitudes(bool negative, Unpacked a, Unpacked b);
  static Extended Product(bool negative, Unpacked a, Unpacked b);
  static Extended Quotient(bool negative, Unpacked a, Unpacked b);
  // Zeros, subnormals, infinities and NaNs.
  static Extended SumOfOthers(Extended a, Extended b, bool subtract);
  static Extended ProductOfOthers(Extended a, Extended b);
  static Extended QuotientOfOthers(Extended a, Extended b);
  double RoundToDoubleOfOthers() const;

  std::uint64_t significand_ = 0;
  std::uint16_t sign_exponent_ = 0;
};

namespace detail {

// significand shifted right by distance (any), as a word and the 64 bits below it; bits shifted
// beyond those are kept as bit 0 of the lower word.
constexpr Wide ShiftRightSticky(std::uint64_t significand, std::int32_t distance) {
  if (distance < 64) [[likely]] {
    // Two shifts for the lower word, so that a distance of 0 shifts by no more than 63 at once.
    return {significand >> distance, (significand << (63 - distance)) << 1};
  }
  if (distance == 64) return {0, significand};
  if (distance < 128) {
    return {0, (significand >> (distance - 64)) | ((significand << (128 - distance)) != 0 ? 1u : 0u)};
  }
  return {0, significand != 0 ? 1u : 0u};
}

}  // namespace detail

constexpr Extended::Extended(double value) {
  const auto bits = BitCast<std::uint64_t>(value);
  const std::uint32_t sign = SignField((bits >> 63) != 0);
  const auto exponent = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (exponent != 0 && exponent != 0x7FF) [[likely]] {
    *this =
        Extended(sign | static_cast<std::uint32_t>(exponent - 1023 + kBias), kIntegerBit | (fraction << 11));
  } else if (exponent == 0x7FF) {
    // An infinity, or a NaN, which loading makes quiet.
    const std::uint64_t quiet = fraction != 0 ? std::uint64_t{1} << 62 : 0;
    *this = Extended(sign | kMaxBiasedExponent, kIntegerBit | quiet | (fraction << 11));
  } else if (fraction == 0) {
    *this = Zero(sign != 0);
  } else {
    // A subnormal double, fraction × 2^-1074, is a normal extended value.
    const int shift = std::countl_zero(fraction);
    *this = Extended(sign | static_cast<std::uint32_t>(kBias - 1011 - shift), fraction << shift);
  }
}

inline Extended Extended::AddMagnitudes(bool negative, Unpacked a, Unpacked b) {
  if (a.exponent < b.exponent) {
    const Unpacked larger = b;
    b = a;
    a = larger;
  }
  const detail::Wide aligned = detail::ShiftRightSticky(b.significand, a.exponent - b.exponent);
  std::uint64_t sum = a.significand + aligned.high;
  std::uint64_t extra = aligned.low;
  if (sum < a.significand) {  // carried into a 65th bit
    extra = (sum << 63) | (extra >> 1) | (extra & 1);
    sum = (sum >> 1) | kIntegerBit;
    ++a.exponent;
  }
  return RoundAndPack(negative, a.exponent, sum, extra);
}

// |a| - |b| with the sign of a, or its opposite where |b| is larger. Where the operands are
// far apart the lower bits of b survive only as a sticky bit; the difference then needs at most
// one bit of normalisation, which keeps that bit below the rounding position.
inline Extended Extended::SubtractMagnitudes(bool negative, Unpacked a, Unpacked b) {
  if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
    const Unpacked larger = b;
    b = a;
    a = larger;
    negative = !negative;
  }
  if (a.exponent == b.exponent && a.significand == b.significand) return Zero(false);
  const detail::Wide aligned = detail::ShiftRightSticky(b.significand, a.exponent - b.exponent);
  std::uint64_t low = 0 - aligned.low;
  std::uint64_t high = a.significand - aligned.high - (aligned.low != 0 ? 1u : 0u);
  std::int32_t exponent = a.exponent;
  if (high == 0) [[unlikely]] {  // only where the exponents differ by one at most
    high = low;
    low = 0;
    exponent -= 64;
  }
  const int shift = std::countl_zero(high);
  // Two shifts for the bits moving up from low, so that a shift of 0 moves none.
  high = (high << shift) | ((low >> 1) >> (63 - shift));
  low <<= shift;
  exponent -= shift;
  return RoundAndPack(negative, exponent, high, low);
}

inline Extended Extended::Product(bool negative, Unpacked a, Unpacked b) {
  detail::Wide product = detail::MultiplyWide(a.significand, b.significand);
  std::int32_t exponent = a.exponent + b.exponent - kBias + 1;
  if ((product.high & kIntegerBit) == 0) {  // the product of two significands has 127 or 128 bits
    product.high = (product.high << 1) | (product.low >> 63);
    product.low <<= 1;
    --exponent;
  }
  return RoundAndPack(negative, exponent, product.high, product.low);
}

inline Extended Extended::Quotient(bool negative, Unpacked a, Unpacked b) {
  // The dividend is placed so that the quotient has exactly 64 bits.
  std::int32_t exponent = a.exponent - b.exponent + kBias;
  detail::Wide dividend{a.significand, 0};
  if (a.significand >= b.significand) {
    dividend = {a.significand >> 1, a.significand << 63};
  } else {
    --exponent;
  }
  const detail::QuotientRemainder division = detail::DivideWide(dividend.high, dividend.low, b.significand);
  // Only whether the remainder is below, at or above half the divisor matters for rounding.
  const std::uint64_t r = division.remainder;
  const std::uint64_t rest = b.significand - r;
  const std::uint64_t extra = r == 0 ? 0 : r < rest ? 1 : r == rest ? kIntegerBit : ~std::uint64_t{0};
  return RoundAndPack(negative, exponent, division.quotient, extra);
}

inline Extended operator*(Extended a, Extended b) {
  if (!a.IsNormal() || !b.IsNormal()) [[unlikely]]
    return Extended::ProductOfOthers(a, b);
  return Extended::Product(a.SignBit() != b.SignBit(), {a.BiasedExponent(), a.significand_},
                           {b.BiasedExponent(), b.significand_});
}

inline Extended operator/(Extended a, Extended b) {
  if (!a.IsNormal() || !b.IsNormal()) [[unlikely]]
    return Extended::QuotientOfOthers(a, b);
  return Extended::Quotient(a.SignBit() != b.SignBit(), {a.BiasedExponent(), a.significand_},
                            {b.BiasedExponent(), b.significand_});
}

constexpr bool operator==(Extended a, Extended b) {
  if (a.IsNaN() || b.IsNaN()) return false;
  if (a.IsZero() && b.IsZero()) return true;
  return a.sign_exponent_ == b.sign_exponent_ && a.significand_ == b.significand_;
}

constexpr bool operator<(Extended a, Extended b) {
  if (a.IsNaN() || b.IsNaN()) return false;
  if (a.IsZero() && b.IsZero()) return false;
  if (a.SignBit() != b.SignBit()) return a.SignBit();
  // The encoding orders magnitudes: exponent first, then significand.
  const bool same = a.sign_exponent_ == b.sign_exponent_ && a.significand_ == b.significand_;
  const bool a_smaller = a.BiasedExponent() != b.BiasedExponent() ? a.BiasedExponent() < b.BiasedExponent()
                                                                  : a.significand_ < b.significand_;
  return !same && a_smaller != a.SignBit();
}

inline double Extended::RoundToDouble() const {
  // The double's biased exponent; 1 to 2046 is its normal range.
  const std::int32_t exponent = BiasedExponent() - kBias + 1023;
  // Zeros, subnormals, infinities and NaNs all lie outside that range too.
  if (static_cast<std::uint32_t>(exponent - 1) >= 2046) [[unlikely]]
    return RoundToDoubleOfOthers();
  const std::uint64_t sign = SignBit() ? std::uint64_t{1} << 63 : 0;
  const std::uint64_t mantissa =
      (significand_ >> 11) + (RoundsUp(significand_ >> 11, significand_ << 53) ? 1 : 0);
  // The integer bit lands in the exponent field, so a carry to 2^53 raises the exponent by one,
  // up to the infinity's encoding.
  return BitCast<double>(sign | ((static_cast<std::uint64_t>(exponent - 1) << 52) + mantissa));
}

}  // namespace calc
