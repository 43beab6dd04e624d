#include "calc/extended.h"

namespace calc {

namespace {

// The x87 default NaN, the result of an operation without a defined value.
constexpr std::uint16_t kDefaultNaNSignExponent = 0xFFFF;
constexpr std::uint64_t kDefaultNaNSignificand = 0xC000000000000000u;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

Extended DefaultNaN() { return Extended::FromEncoding(kDefaultNaNSignExponent, kDefaultNaNSignificand); }

// A NaN operand passes through as a quiet NaN.
Extended Quiet(Extended nan) {
  return Extended::FromEncoding(nan.SignExponent(), nan.Significand() | kQuietBit);
}

}  // namespace

Extended Extended::RoundAndPackOutOfRange(bool negative, std::int32_t exponent, std::uint64_t significand,
                                          std::uint64_t extra) {
  if (exponent >= kMaxBiasedExponent) return Infinity(negative);
  // Subnormal: the scale is that of exponent 1, so the significand moves right first.
  const detail::Wide shifted = detail::ShiftRightSticky(significand, 1 - exponent);
  significand = shifted.high;
  extra = shifted.low | (extra != 0 ? 1u : 0u);
  if (RoundsUp(significand, extra)) ++significand;  // below 2^63 before, so no carry out
  // A subnormal that rounded up to the integer bit is the smallest normal value.
  return Extended(SignField(negative) | ((significand & kIntegerBit) != 0 ? 1u : 0u), significand);
}

Extended::Unpacked Extended::Unpack() const {
  if (BiasedExponent() != 0) return {BiasedExponent(), significand_};
  const int shift = std::countl_zero(significand_);
  return {1 - shift, significand_ << shift};
}

Extended Extended::SumOfOthers(Extended a, Extended b, bool subtract) {
  const bool a_negative = a.SignBit();
  const bool b_negative = b.SignBit() != subtract;
  if (!a.IsFinite() || !b.IsFinite()) {
    if (a.IsNaN()) return Quiet(a);
    if (b.IsNaN()) return Quiet(b);
    if (!a.IsFinite() && !b.IsFinite() && a_negative != b_negative) return DefaultNaN();
    return a.IsFinite() ? Infinity(b_negative) : a;
  }
  if (b.IsZero()) return a.IsZero() ? Zero(a_negative && b_negative) : a;
  if (a.IsZero()) {
    return Extended(SignField(b_negative) | static_cast<std::uint32_t>(b.BiasedExponent()), b.significand_);
  }
  if (a_negative == b_negative) return AddMagnitudes(a_negative, a.Unpack(), b.Unpack());
  return SubtractMagnitudes(a_negative, a.Unpack(), b.Unpack());
}

Extended Extended::ProductOfOthers(Extended a, Extended b) {
  const bool negative = a.SignBit() != b.SignBit();
  if (!a.IsFinite() || !b.IsFinite()) {
    if (a.IsNaN()) return Quiet(a);
    if (b.IsNaN()) return Quiet(b);
    if (a.IsZero() || b.IsZero()) return DefaultNaN();
    return Infinity(negative);
  }
  if (a.IsZero() || b.IsZero()) return Zero(negative);
  return Product(negative, a.Unpack(), b.Unpack());
}

Extended Extended::QuotientOfOthers(Extended a, Extended b) {
  const bool negative = a.SignBit() != b.SignBit();
  if (!a.IsFinite() || !b.IsFinite()) {
    if (a.IsNaN()) return Quiet(a);
    if (b.IsNaN()) return Quiet(b);
    if (!a.IsFinite() && !b.IsFinite()) return DefaultNaN();
    return a.IsFinite() ? Zero(negative) : Infinity(negative);
  }
  if (b.IsZero()) return a.IsZero() ? DefaultNaN() : Infinity(negative);
  if (a.IsZero()) return Zero(negative);
  return Quotient(negative, a.Unpack(), b.Unpack());
}

double Extended::RoundToDoubleOfOthers() const {
  const std::uint64_t sign = SignBit() ? std::uint64_t{1} << 63 : 0;
  constexpr std::uint64_t kInfinity = std::uint64_t{0x7FF} << 52;
  if (!IsFinite()) {
    // A NaN keeps the top of its payload, as the x87 store does.
    const std::uint64_t payload = IsNaN() ? (std::uint64_t{1} << 51) | ((significand_ << 1) >> 12) : 0;
    return BitCast<double>(sign | kInfinity | payload);
  }
  const std::int32_t exponent = BiasedExponent() - kBias + 1023;
  // Zeros, and extended subnormals, which lie far below the smallest double.
  if (BiasedExponent() == 0) return BitCast<double>(sign);
  if (exponent >= 2047) return BitCast<double>(sign | kInfinity);
  // A subnormal double, m × 2^-1074: its bits are m, and rounding up to 2^52 gives the smallest
  // normal double.
  const detail::Wide kept = detail::ShiftRightSticky(significand_, 12 - exponent);
  return BitCast<double>(sign | (kept.high + (RoundsUp(kept.high, kept.low) ? 1 : 0)));
}

Extended Extended::FromParts(std::uint64_t significand, int exponent, Sign sign) {
  const bool negative = sign == Sign::kNegative;
  if (significand == 0) return Zero(negative);
  const int shift = std::countl_zero(significand);
  // significand × 2^exponent = (significand << shift) × 2^(exponent - shift).
  const std::int64_t biased = std::int64_t{exponent} - shift + 63 + kBias;
  if (biased >= kMaxBiasedExponent) return Infinity(negative);
  // Anything below -200 rounds to zero just as -200 does.
  const auto clamped = static_cast<std::int32_t>(biased < -200 ? -200 : biased);
  return RoundAndPack(negative, clamped, significand << shift, 0);
}

Extended::Parts Extended::ToParts() const {
  const Sign sign = SignBit() ? Sign::kNegative : Sign::kPositive;
  if (IsZero()) return {0, 0, sign};
  if (BiasedExponent() == 0) return {significand_, 1 - kBias - 63, sign};
  return {significand_, BiasedExponent() - kBias - 63, sign};
}

Extended Extended::RoundToInteger() const {
  if (IsNaN()) return Quiet(*this);
  if (!IsFinite() || IsZero()) return *this;
  if (BiasedExponent() == 0) return Zero(SignBit());       // subnormals lie far below one half
  const std::int32_t exponent = BiasedExponent() - kBias;  // the value lies in [2^exponent, 2^(exponent+1))
  if (exponent >= 63) return *this;                        // no fraction bits
  if (exponent < -1) return Zero(SignBit());
  const int fraction_bits = 63 - exponent;  // 1 to 64
  std::uint64_t whole = fraction_bits == 64 ? 0 : significand_ >> fraction_bits;
  const std::uint64_t fraction = significand_ << (64 - fraction_bits);
  if (fraction == 0) return *this;
  if (RoundsUp(whole, fraction)) ++whole;
  return FromParts(whole, 0, SignBit() ? Sign::kNegative : Sign::kPositive);
}

std::int64_t Extended::ToInt64() const {
  constexpr std::int64_t kIndefinite = INT64_MIN;
  if (!IsFinite()) return kIndefinite;
  const std::int32_t exponent = BiasedExponent() - kBias;
  if (IsZero() || exponent < 0) return 0;
  if (exponent >= 63) return kIndefinite;  // -2^63 itself gives the same bits
  const std::uint64_t magnitude = significand_ >> (63 - exponent);
  return SignBit() ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

}  // namespace calc
