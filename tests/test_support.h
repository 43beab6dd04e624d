#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "calc/errors.h"

namespace test {

// Test rows are written as UTF-8 literals and widened here to the UTF-16 the core reads.
inline std::u16string U16(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    char32_t c = 0;
    int extra = 0;
    if (byte < 0x80) {
      c = byte;
    } else if (byte < 0xE0) {
      c = byte & 0x1F;
      extra = 1;
    } else if (byte < 0xF0) {
      c = byte & 0x0F;
      extra = 2;
    } else {
      c = byte & 0x07;
      extra = 3;
    }
    ++i;
    for (int k = 0; k < extra; ++k, ++i) c = (c << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

inline std::string Utf8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

inline std::string Describe(double value) {
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, "%.17g (%a, bits %016llx)", value, value,
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
  return buffer;
}

// Exact equality of doubles, bit for bit, so that a negative zero or a neighbouring double
// shows.
inline ::testing::AssertionResult SameBits(double expected, double actual) {
  if (std::bit_cast<std::uint64_t>(expected) == std::bit_cast<std::uint64_t>(actual)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "expected " << Describe(expected) << "\n  actual " << Describe(actual);
}

// A row name for parameterised tests: letters and digits kept, everything else spelled.
inline std::string RowName(std::string_view label) {
  std::string out;
  for (char c : label) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out += c;
    } else if (c == '.') {
      out += "_pt_";
    } else if (c == '-') {
      out += "_minus_";
    } else if (c == '+') {
      out += "_plus_";
    } else if (c == ' ') {
      out += "_sp_";
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "_x%02X_", static_cast<unsigned char>(c));
      out += hex;
    }
  }
  return out.empty() ? "empty" : out;
}

}  // namespace test
