#pragma once

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "calc/extended.h"

// The processor's own x87 extended type, where the compiler's long double is it: the reference
// that the software extended type is checked against, bit for bit. Tests only.
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define QUENLOR_HAS_NATIVE_X87 1
#else
#define QUENLOR_HAS_NATIVE_X87 0
#endif

namespace test {

inline std::string DescribeExtended(calc::Extended x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04X:%016llX", x.SignExponent(),
                static_cast<unsigned long long>(x.Significand()));
  return buffer;
}

#if QUENLOR_HAS_NATIVE_X87

inline long double ToNative(calc::Extended x) {
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint64_t significand = x.Significand();
  const std::uint16_t sign_exponent = x.SignExponent();
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  long double value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

inline calc::Extended FromNative(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof value);
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  return calc::Extended::FromEncoding(sign_exponent, significand);
}

// The x87 unit rounds to 64 bits only while its precision control says so; a thread that
// Windows started, or a library, may have set 53.
inline bool NativeRoundsToSixtyFourBits() {
  volatile long double one = 1;
  volatile long double tiny = 0x1p-63L;
  return one + tiny != one;
}

// The same encoding, or both NaNs (payloads are not modelled).
inline ::testing::AssertionResult SameAsNative(long double expected, calc::Extended actual) {
  const calc::Extended reference = FromNative(expected);
  if (reference.IsNaN() && actual.IsNaN()) return ::testing::AssertionSuccess();
  if (reference.SignExponent() == actual.SignExponent() && reference.Significand() == actual.Significand()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "native " << DescribeExtended(reference) << ", software " << DescribeExtended(actual);
}

#endif

}  // namespace test

// Skips the test where the native type is not the x87 format rounding to 64 bits, and says why.
#if QUENLOR_HAS_NATIVE_X87
#define QUENLOR_REQUIRE_NATIVE_X87()                                                           \
  do {                                                                                         \
    if (!test::NativeRoundsToSixtyFourBits()) {                                                \
      GTEST_SKIP() << "the x87 precision control is not at 64 bits here: no native reference"; \
    }                                                                                          \
  } while (false)
#else
#define QUENLOR_REQUIRE_NATIVE_X87() \
  GTEST_SKIP() << "long double is not the x87 extended format here: no native reference"
#endif
