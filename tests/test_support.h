#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>

#include "calc/bit_cast.h"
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

inline std::string Describe(double value) {
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, "%.17g (%a, bits %016llx)", value, value,
                static_cast<unsigned long long>(calc::BitCast<std::uint64_t>(value)));
  return buffer;
}

// Exact equality of doubles, bit for bit, so that a negative zero or a neighbouring double
// shows.
inline ::testing::AssertionResult SameBits(double expected, double actual) {
  if (calc::BitCast<std::uint64_t>(expected) == calc::BitCast<std::uint64_t>(actual)) {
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

// A text for a failure message: UTF-8, quoted, and cut after 200 code units, since the core's
// texts and messages run to millions of characters.
inline std::string Quoted(std::u16string_view text) {
  constexpr std::size_t kShown = 200;
  std::string out = '"' + calc::ToUtf8(text.substr(0, kShown)) + '"';
  if (text.size() > kShown) out += "... (" + std::to_string(text.size()) + " units)";
  return out;
}

namespace detail {

inline std::string Shown(double value) { return Describe(value); }
inline std::string Shown(const std::u16string& text) { return Quoted(text); }
template <typename T>
std::string Shown(const T& value) {
  return ::testing::PrintToString(value);
}

// The class an error names must be the type a caller catches it by.
inline bool HasTypeOf(const calc::CalcError& error, std::string_view class_name) {
  if (class_name == "EConvertError") return dynamic_cast<const calc::EConvertError*>(&error) != nullptr;
  if (class_name == "EOverflow") return dynamic_cast<const calc::EOverflow*>(&error) != nullptr;
  if (class_name == "EInvalidOp") return dynamic_cast<const calc::EInvalidOp*>(&error) != nullptr;
  return false;
}

inline ::testing::AssertionResult IsCalcError(const calc::CalcError& error, std::string_view class_name,
                                              std::u16string_view message) {
  if (error.ClassName() == class_name && HasTypeOf(error, class_name) && error.Message() == message) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "expected " << class_name << " " << Quoted(message) << "\n  threw    " << error.ClassName() << " "
         << Quoted(error.Message()) << (HasTypeOf(error, error.ClassName()) ? "" : " of another type");
}

}  // namespace detail

// Whether call throws the core's error of the class named, with exactly the message given: the
// error box shows both. A call that returns instead has what it gave shown.
template <typename Call>
[[nodiscard]] ::testing::AssertionResult ThrowsCalcError(Call&& call, std::string_view class_name,
                                                         std::u16string_view message) {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Call&>>) {
      call();
      return ::testing::AssertionFailure() << "expected " << class_name << ", threw nothing";
    } else {
      const auto result = call();
      return ::testing::AssertionFailure() << "expected " << class_name << ", gave " << detail::Shown(result);
    }
  } catch (const calc::CalcError& error) {
    return detail::IsCalcError(error, class_name, message);
  } catch (const std::exception& error) {
    return ::testing::AssertionFailure()
           << "expected " << class_name << ", threw another exception: " << error.what();
  } catch (...) {
    return ::testing::AssertionFailure() << "expected " << class_name << ", threw something else";
  }
}

// The random generator of a test's inputs. Each test passes its own fixed seed; the variable
// QUENLOR_TEST_SEED replaces it, so that a failure seen with any seed can be replayed. While the
// generator lives, every failure names the seed it ran with.
class SeededRandom {
 public:
  using result_type = std::mt19937_64::result_type;

  // The place of the caller, for the trace: the builtins behind std::source_location, which
  // some C++ libraries (libc++ 13) do not have yet.
  explicit SeededRandom(std::uint64_t default_seed, const char* file = __builtin_FILE(),
                        int line = __builtin_LINE())
      : seed_(SeedFromEnvironment(default_seed)),
        engine_(seed_),
        trace_(file, line,
               "seed " + std::to_string(seed_) + " (replay with QUENLOR_TEST_SEED=" + std::to_string(seed_) +
                   ")") {}

  static constexpr result_type min() { return std::mt19937_64::min(); }
  static constexpr result_type max() { return std::mt19937_64::max(); }
  result_type operator()() { return engine_(); }

 private:
  static std::uint64_t SeedFromEnvironment(std::uint64_t default_seed) {
    const char* text = std::getenv("QUENLOR_TEST_SEED");
    if (text == nullptr || *text == '\0') return default_seed;
    char* end = nullptr;
    const unsigned long long seed = std::strtoull(text, &end, 10);
    if (*end != '\0' || *text == '-') {
      ADD_FAILURE() << "QUENLOR_TEST_SEED=" << text
                    << " is not a decimal number; the test's own seed is used";
      return default_seed;
    }
    return seed;
  }

  std::uint64_t seed_;
  std::mt19937_64 engine_;
  ::testing::ScopedTrace trace_;
};

}  // namespace test
