// The extended type's operations against the x87 unit, bit for bit: any two encodings
// (subnormals, infinities and NaNs included) through each operation.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "calc/extended.h"
#include "fuzz_support.h"

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64

namespace {

long double Native(calc::Extended x) {
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint64_t significand = x.Significand();
  const std::uint16_t sign_exponent = x.SignExponent();
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

std::string Show(calc::Extended x) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04x:%016llx", x.SignExponent(),
                static_cast<unsigned long long>(x.Significand()));
  return buffer;
}

// The same value: equal encodings, or NaN for NaN (the x87 unit's NaN payloads are its own).
bool Same(calc::Extended actual, long double expected) {
  if (std::isnan(expected)) return actual.IsNaN();
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &expected, sizeof expected);
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  return actual.Significand() == significand && actual.SignExponent() == sign_exponent;
}

calc::Extended Take(fuzz::Choices& choices) {
  auto significand = choices.Raw<std::uint64_t>();
  auto sign_exponent = choices.Raw<std::uint16_t>();
  // The integer bit follows the exponent, as in every encoding the x87 unit produces itself:
  // set for normal numbers, infinities and NaNs, clear for zeros and subnormals.
  if ((sign_exponent & 0x7FFF) != 0) {
    significand |= std::uint64_t{1} << 63;
  } else {
    significand &= ~(std::uint64_t{1} << 63);
  }
  return calc::Extended::FromEncoding(sign_exponent, significand);
}

}  // namespace

FUZZ_TARGET(choices) {
  while (!choices.Empty()) {
    const calc::Extended a = Take(choices);
    const calc::Extended b = Take(choices);
    const long double x = Native(a);
    const long double y = Native(b);
    const std::string operands = Show(a) + " and " + Show(b);
    FUZZ_CHECK(Same(a + b, x + y), "sum of " + operands + ": " + Show(a + b));
    FUZZ_CHECK(Same(a - b, x - y), "difference of " + operands + ": " + Show(a - b));
    FUZZ_CHECK(Same(a * b, x * y), "product of " + operands + ": " + Show(a * b));
    FUZZ_CHECK(Same(a / b, x / y), "quotient of " + operands + ": " + Show(a / b));
    FUZZ_CHECK(Same(-a, -x), "negation of " + Show(a));
    FUZZ_CHECK((a == b) == (x == y) && (a < b) == (x < y) && (a <= b) == (x <= y) && (a > b) == (x > y) &&
                   (a >= b) == (x >= y),
               "comparison of " + operands);
    const double rounded = a.RoundToDouble();
    const double native_rounded = static_cast<double>(x);
    FUZZ_CHECK(std::isnan(native_rounded) ? std::isnan(rounded)
                                          : std::memcmp(&rounded, &native_rounded, sizeof rounded) == 0,
               "double of " + Show(a));
    FUZZ_CHECK(Same(a.RoundToInteger(), std::nearbyintl(x)),
               "integer of " + Show(a) + ": " + Show(a.RoundToInteger()));
    FUZZ_CHECK(Same(calc::Extended(native_rounded), static_cast<long double>(native_rounded)),
               "extended of the double of " + Show(a));
  }
}

#else

// Without the x87 format there is no native reference here.
FUZZ_TARGET(choices) {}

#endif
