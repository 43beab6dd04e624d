#pragma once

#include <bit>
#include <cstdint>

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
class Extended {
 public:
  // Positive zero.
  constexpr Extended() = default;
  // Exact: every double is an extended value.
  constexpr explicit Extended(double value);

  // significand × 2^exponent, rounded to nearest, ties to even (exact where representable, as
  // every caller uses it), an infinity beyond the range.
  static constexpr Extended FromParts(std::uint64_t significand, int exponent, bool negative);

  // The inverse of FromParts for finite values: a normal value with the top bit of the
  // significand set, a subnormal with exponent -16445, zero as significand 0 and exponent 0.
  struct Parts {
    std::uint64_t significand;
    int exponent;
    bool negative;
    friend bool operator==(const Parts&, const Parts&) = default;
  };
  constexpr Parts ToParts() const;

  // The encoding itself: bit 15 of sign_exponent is the sign, bits 0-14 the biased exponent.
  static constexpr Extended FromEncoding(std::uint16_t sign_exponent, std::uint64_t significand) {
    return Extended(sign_exponent, significand);
  }
  constexpr std::uint16_t SignExponent() const { return sign_exponent_; }
  constexpr std::uint64_t Significand() const { return significand_; }

  friend constexpr Extended operator+(Extended a, Extended b) { return Sum(a, b, false); }
  friend constexpr Extended operator-(Extended a, Extended b) { return Sum(a, b, true); }
  friend constexpr Extended operator*(Extended a, Extended b);
  friend constexpr Extended operator/(Extended a, Extended b);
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
  constexpr Extended RoundToInteger() const;
  // Exact for an integral value within the signed 64-bit range; other values are truncated
  // toward zero, and values beyond that range and NaNs give -2^63, as the x87 store does.
  constexpr std::int64_t ToInt64() const;

  // Rounds to the nearest double, ties to even, subnormal doubles included; a magnitude beyond
  // the double range gives an infinity. Storing an Amount checks for that (StoreAmount).
  constexpr double RoundToDouble() const;

 private:
  static constexpr std::uint16_t kSignBit = 0x8000;
  static constexpr std::int32_t kBias = 16383;
  static constexpr std::int32_t kMaxBiasedExponent = 0x7FFF;
  static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
  // The x87 default NaN, the result of an operation without a defined value.
  static constexpr std::uint64_t kDefaultNaNSignificand = 0xC000000000000000u;

  constexpr Extended(std::uint32_t sign_exponent, std::uint64_t significand)
      : significand_(significand), sign_exponent_(static_cast<std::uint16_t>(sign_exponent)) {}

  constexpr std::int32_t BiasedExponent() const { return sign_exponent_ & 0x7FFF; }
  constexpr bool IsZero() const { return BiasedExponent() == 0 && significand_ == 0; }

  static constexpr Extended Zero(bool negative) { return Extended(negative ? kSignBit : 0u, 0); }
  static constexpr Extended Infinity(bool negative) {
    return Extended((negative ? kSignBit : 0u) | kMaxBiasedExponent, kIntegerBit);
  }
  static constexpr Extended DefaultNaN() { return Extended(kSignBit | kMaxBiasedExponent, kDefaultNaNSignificand); }
  // A NaN operand passes through as a quiet NaN.
  static constexpr Extended Quiet(Extended nan) {
    return Extended(nan.sign_exponent_, nan.significand_ | (std::uint64_t{1} << 62));
  }

  // A finite non-zero value as significand × 2^(exponent - kBias - 63) with the top bit of the
  // significand set; subnormals get an exponent below 1.
  struct Unpacked {
    std::int32_t exponent;
    std::uint64_t significand;
  };
  constexpr Unpacked Unpack() const {
    if (BiasedExponent() != 0) return {BiasedExponent(), significand_};
    const int shift = std::countl_zero(significand_);
    return {1 - shift, significand_ << shift};
  }

  // The value (significand + extra / 2^64) × 2^(exponent - kBias - 63), rounded to nearest, ties
  // to even: extra holds the bits below the significand, its bit 0 standing also for anything
  // non-zero further down. The significand's top bit is set unless the value is zero. Results
  // below the normal range are made subnormal before rounding; beyond the range, an infinity.
  static constexpr Extended RoundAndPack(bool negative, std::int32_t exponent, std::uint64_t significand,
                                         std::uint64_t extra);
  static constexpr Extended Sum(Extended a, Extended b, bool subtract);
  static constexpr Extended AddMagnitudes(bool negative, Unpacked a, Unpacked b);
  static constexpr Extended SubtractMagnitudes(bool negative, Unpacked a, Unpacked b);

  std::uint64_t significand_ = 0;
  std::uint16_t sign_exponent_ = 0;
};

namespace detail {

// significand shifted right by distance (any), as a word and the 64 bits below it; bits shifted
// beyond those are kept as bit 0 of the lower word.
constexpr Wide ShiftRightSticky(std::uint64_t significand, std::int32_t distance) {
  if (distance == 0) return {significand, 0};
  if (distance < 64) return {significand >> distance, significand << (64 - distance)};
  if (distance == 64) return {0, significand};
  if (distance < 128) {
    return {0, (significand >> (distance - 64)) | ((significand << (128 - distance)) != 0 ? 1u : 0u)};
  }
  return {0, significand != 0 ? 1u : 0u};
}

}  // namespace detail

constexpr Extended::Extended(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint32_t sign = (bits >> 63) != 0 ? kSignBit : 0u;
  const auto exponent = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (exponent == 0x7FF) {
    *this = Extended(sign | kMaxBiasedExponent, kIntegerBit | (fraction << 11));
    if (fraction != 0) *this = Quiet(*this);
  } else if (exponent == 0) {
    if (fraction == 0) {
      *this = Zero(sign != 0);
    } else {
      // A subnormal double: fraction × 2^-1074, normal in extended.
      const int shift = std::countl_zero(fraction);
      *this = Extended(sign | static_cast<std::uint32_t>(kBias - 1011 - shift), fraction << shift);
    }
  } else {
    *this = Extended(sign | static_cast<std::uint32_t>(exponent - 1023 + kBias), kIntegerBit | (fraction << 11));
  }
}

constexpr Extended Extended::RoundAndPack(bool negative, std::int32_t exponent, std::uint64_t significand,
                                          std::uint64_t extra) {
  const std::uint32_t sign = negative ? kSignBit : 0u;
  if (exponent <= 0) {
    // Subnormal: the scale is that of exponent 1, so the significand moves right first.
    const detail::Wide shifted = detail::ShiftRightSticky(significand, 1 - exponent);
    significand = shifted.high;
    extra = shifted.low | (extra != 0 ? 1u : 0u);
    exponent = 0;
  }
  if ((extra >> 63) != 0 && ((extra << 1) != 0 || (significand & 1) != 0)) {
    if (++significand == 0) {  // carried out of 64 bits
      significand = kIntegerBit;
      ++exponent;
    }
  }
  // A subnormal that rounded up to the integer bit is the smallest normal value.
  if (exponent == 0 && (significand & kIntegerBit) != 0) exponent = 1;
  if (exponent >= kMaxBiasedExponent) return Infinity(negative);
  return Extended(sign | static_cast<std::uint32_t>(exponent), significand);
}

constexpr Extended Extended::FromParts(std::uint64_t significand, int exponent, bool negative) {
  if (significand == 0) return Zero(negative);
  const int shift = std::countl_zero(significand);
  // significand × 2^exponent = (significand << shift) × 2^(exponent - shift).
  const std::int64_t biased = std::int64_t{exponent} - shift + 63 + kBias;
  if (biased >= kMaxBiasedExponent) return Infinity(negative);
  const auto clamped = static_cast<std::int32_t>(biased < -200 ? -200 : biased);  // -200: zero or sticky alike
  return RoundAndPack(negative, clamped, significand << shift, 0);
}

constexpr Extended::Parts Extended::ToParts() const {
  if (IsZero()) return {0, 0, SignBit()};
  if (BiasedExponent() == 0) return {significand_, 1 - kBias - 63, SignBit()};
  return {significand_, BiasedExponent() - kBias - 63, SignBit()};
}

constexpr Extended Extended::Sum(Extended a, Extended b, bool subtract) {
  const bool a_negative = a.SignBit();
  const bool b_negative = b.SignBit() != subtract;
  if (!a.IsFinite() || !b.IsFinite()) {
    if (a.IsNaN()) return Quiet(a);
    if (b.IsNaN()) return Quiet(b);
    if (!a.IsFinite() && !b.IsFinite() && a_negative != b_negative) return DefaultNaN();
    return a.IsFinite() ? Infinity(b_negative) : a;
  }
  if (b.IsZero()) return a.IsZero() ? Zero(a_negative && b_negative) : a;
  if (a.IsZero()) return Extended(b.sign_exponent_ ^ (subtract ? kSignBit : 0u), b.significand_);
  if (a_negative == b_negative) return AddMagnitudes(a_negative, a.Unpack(), b.Unpack());
  return SubtractMagnitudes(a_negative, a.Unpack(), b.Unpack());
}

constexpr Extended Extended::AddMagnitudes(bool negative, Unpacked a, Unpacked b) {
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
constexpr Extended Extended::SubtractMagnitudes(bool negative, Unpacked a, Unpacked b) {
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
  if (high == 0) {
    high = low;
    low = 0;
    exponent -= 64;
  }
  const int shift = std::countl_zero(high);
  if (shift != 0) {
    high = (high << shift) | (low >> (64 - shift));
    low <<= shift;
    exponent -= shift;
  }
  return RoundAndPack(negative, exponent, high, low);
}

constexpr Extended operator*(Extended a, Extended b) {
  const bool negative = a.SignBit() != b.SignBit();
  if (!a.IsFinite() || !b.IsFinite()) {
    if (a.IsNaN()) return Extended::Quiet(a);
    if (b.IsNaN()) return Extended::Quiet(b);
    if (a.IsZero() || b.IsZero()) return Extended::DefaultNaN();
    return Extended::Infinity(negative);
  }
  if (a.IsZero() || b.IsZero()) return Extended::Zero(negative);
  const Extended::Unpacked x = a.Unpack();
  const Extended::Unpacked y = b.Unpack();
  detail::Wide product = detail::MultiplyWide(x.significand, y.significand);
  std::int32_t exponent = x.exponent + y.exponent - Extended::kBias + 1;
  if ((product.high & Extended::kIntegerBit) == 0) {  // the product of two significands has 127 or 128 bits
    product.high = (product.high << 1) | (product.low >> 63);
    product.low <<= 1;
    --exponent;
  }
  return Extended::RoundAndPack(negative, exponent, product.high, product.low);
}

constexpr Extended operator/(Extended a, Extended b) {
  const bool negative = a.SignBit() != b.SignBit();
  if (!a.IsFinite() || !b.IsFinite()) {
    if (a.IsNaN()) return Extended::Quiet(a);
    if (b.IsNaN()) return Extended::Quiet(b);
    if (!a.IsFinite() && !b.IsFinite()) return Extended::DefaultNaN();
    return a.IsFinite() ? Extended::Zero(negative) : Extended::Infinity(negative);
  }
  if (b.IsZero()) return a.IsZero() ? Extended::DefaultNaN() : Extended::Infinity(negative);
  if (a.IsZero()) return Extended::Zero(negative);
  const Extended::Unpacked x = a.Unpack();
  const Extended::Unpacked y = b.Unpack();
  // The dividend is placed so that the quotient has exactly 64 bits.
  std::int32_t exponent = x.exponent - y.exponent + Extended::kBias;
  detail::Wide dividend{x.significand, 0};
  if (x.significand >= y.significand) {
    dividend = {x.significand >> 1, x.significand << 63};
  } else {
    --exponent;
  }
  const detail::QuotientRemainder division = detail::DivideWide(dividend.high, dividend.low, y.significand);
  // Only whether the remainder is below, at or above half the divisor matters for rounding.
  const std::uint64_t r = division.remainder;
  const std::uint64_t rest = y.significand - r;
  const std::uint64_t extra = r == 0 ? 0 : r < rest ? 1 : r == rest ? Extended::kIntegerBit : ~std::uint64_t{0};
  return Extended::RoundAndPack(negative, exponent, division.quotient, extra);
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
  const bool a_smaller = a.BiasedExponent() != b.BiasedExponent() ? a.BiasedExponent() < b.BiasedExponent()
                                                                   : a.significand_ < b.significand_;
  const bool same = a.BiasedExponent() == b.BiasedExponent() && a.significand_ == b.significand_;
  return !same && (a_smaller != a.SignBit());
}

constexpr Extended Extended::RoundToInteger() const {
  if (!IsFinite() || IsZero()) return IsNaN() ? Quiet(*this) : *this;
  const std::int32_t exponent = BiasedExponent() - kBias;  // the value lies in [2^exponent, 2^(exponent+1))
  if (exponent >= 63 || BiasedExponent() == 0) {
    return BiasedExponent() == 0 ? Zero(SignBit()) : *this;
  }
  if (exponent < -1) return Zero(SignBit());
  const int fraction_bits = 63 - exponent;  // 1 to 64
  std::uint64_t whole = fraction_bits == 64 ? 0 : significand_ >> fraction_bits;
  const std::uint64_t fraction = significand_ << (64 - fraction_bits);
  if (fraction == 0) return *this;
  constexpr std::uint64_t kHalf = kIntegerBit;
  if (fraction > kHalf || (fraction == kHalf && (whole & 1) != 0)) ++whole;
  return FromParts(whole, 0, SignBit());
}

constexpr std::int64_t Extended::ToInt64() const {
  constexpr std::int64_t kIndefinite = INT64_MIN;
  if (!IsFinite()) return kIndefinite;
  const std::int32_t exponent = BiasedExponent() - kBias;
  if (IsZero() || exponent < 0) return 0;
  if (exponent >= 63) return kIndefinite;  // -2^63 itself gives the same bits
  const std::uint64_t magnitude = significand_ >> (63 - exponent);
  return SignBit() ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

constexpr double Extended::RoundToDouble() const {
  const std::uint64_t sign = SignBit() ? std::uint64_t{1} << 63 : 0;
  if (!IsFinite()) {
    const std::uint64_t payload = IsNaN() ? (std::uint64_t{1} << 51) | ((significand_ << 1) >> 12) : 0;
    return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52) | payload);
  }
  if (IsZero() || BiasedExponent() == 0) return std::bit_cast<double>(sign);  // subnormals lie far below
  const std::int32_t exponent = BiasedExponent() - kBias + 1023;
  // Keep 53 bits of the significand, or fewer where the double is subnormal.
  const std::int32_t dropped = exponent >= 1 ? 11 : 11 + 1 - exponent;
  const detail::Wide kept = detail::ShiftRightSticky(significand_, dropped);
  std::uint64_t mantissa = kept.high;
  if ((kept.low >> 63) != 0 && ((kept.low << 1) != 0 || (mantissa & 1) != 0)) ++mantissa;
  if (exponent < 1) {
    // A subnormal double's bits are its mantissa; rounding up to 2^52 gives the smallest normal.
    return std::bit_cast<double>(sign | mantissa);
  }
  constexpr std::uint64_t kInfinity = std::uint64_t{0x7FF} << 52;
  if (exponent >= 0x7FF) return std::bit_cast<double>(sign | kInfinity);
  // The integer bit lands in the exponent field, so a carry to 2^53 raises the exponent by one.
  const std::uint64_t bits = (static_cast<std::uint64_t>(exponent - 1) << 52) + mantissa;
  return std::bit_cast<double>(sign | (bits >= kInfinity ? kInfinity : bits));
}

}  // namespace calc
