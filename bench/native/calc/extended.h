#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace calc {

// The processor's own x87 extended type behind the interface of the core's software one: the
// benchmarks build a second copy of the core against it, to measure the two side by side.
// Only where long double is the x87 format.
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "the native comparison needs long double to be the x87 extended format");

// The sign of a value built from its parts.
enum class Sign : bool { kPositive, kNegative };

class Extended {
 public:
  constexpr Extended() = default;
  // Exact: every double is an extended value.
  constexpr explicit Extended(double value) : value_(value) {}

  // significand × 2^exponent, which must be representable exactly (normal or subnormal).
  static Extended FromParts(std::uint64_t significand, int exponent, Sign sign = Sign::kPositive) {
    long double v = std::ldexp(static_cast<long double>(significand), exponent);
    return Extended(sign == Sign::kNegative ? -v : v, Raw{});
  }

  // The inverse of FromParts: a normal value with the top bit of the significand set, a
  // subnormal with exponent -16445, zero as significand 0 and exponent 0.
  struct Parts {
    std::uint64_t significand;
    int exponent;
    Sign sign;
    friend bool operator==(const Parts&, const Parts&) = default;
  };
  Parts ToParts() const {
    const Sign sign = std::signbit(value_) ? Sign::kNegative : Sign::kPositive;
    if (value_ == 0) return {0, 0, sign};
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(value_), &exponent);
    auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    exponent -= 64;
    if (exponent < -16445) {
      significand >>= -16445 - exponent;
      exponent = -16445;
    }
    return {significand, exponent, sign};
  }

  friend Extended operator+(Extended a, Extended b) { return Extended(a.value_ + b.value_, Raw{}); }
  friend Extended operator-(Extended a, Extended b) { return Extended(a.value_ - b.value_, Raw{}); }
  friend Extended operator*(Extended a, Extended b) { return Extended(a.value_ * b.value_, Raw{}); }
  friend Extended operator/(Extended a, Extended b) { return Extended(a.value_ / b.value_, Raw{}); }
  Extended operator-() const { return Extended(-value_, Raw{}); }

  friend bool operator==(Extended a, Extended b) { return a.value_ == b.value_; }
  friend bool operator<(Extended a, Extended b) { return a.value_ < b.value_; }
  friend bool operator>(Extended a, Extended b) { return a.value_ > b.value_; }
  friend bool operator<=(Extended a, Extended b) { return a.value_ <= b.value_; }
  friend bool operator>=(Extended a, Extended b) { return a.value_ >= b.value_; }

  bool SignBit() const { return std::signbit(value_); }
  bool IsFinite() const { return std::isfinite(value_); }

  // Rounds to the nearest integer, ties to even (the default rounding mode, never changed).
  Extended RoundToInteger() const { return Extended(std::nearbyint(value_), Raw{}); }
  // Exact for an integral value within the signed 64-bit range.
  std::int64_t ToInt64() const { return static_cast<std::int64_t>(value_); }

  // Rounds to the nearest double, ties to even; a magnitude beyond the double range gives an
  // infinity. Storing an Amount checks for that (StoreAmount).
  double RoundToDouble() const { return static_cast<double>(value_); }

 private:
  struct Raw {};
  constexpr Extended(long double value, Raw) : value_(value) {}

  long double value_ = 0.0L;
};

}  // namespace calc
