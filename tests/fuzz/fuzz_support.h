#pragma once

// What the fuzz targets share: the entry point, the input as a C++ literal in every failure
// report, checks that report and abort, and a reader that turns the input bytes into choices.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz {

// The input the target is running on, for the failure report.
void SetInput(const std::uint8_t* data, std::size_t size);
// The bytes as a C++ string literal with its length, ready to paste into a table of cases.
std::string AsCppLiteral(const std::uint8_t* data, std::size_t size);
// Prints the input as a literal.
void PrintInput();
// Prints what failed, the detail and the input as a literal, then aborts.
[[noreturn]] void Fail(const char* what, const std::string& detail);

#define FUZZ_CHECK(condition, detail)                     \
  do {                                                    \
    if (!(condition)) ::fuzz::Fail(#condition, (detail)); \
  } while (false)

// The target's entry point, around the property whose body follows: the input is kept for the
// failure report, then taken apart through `choices`.
#define FUZZ_TARGET(choices)                                                          \
  static void FuzzProperty(::fuzz::Choices& choices);                                 \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    ::fuzz::SetInput(data, size);                                                     \
    ::fuzz::Choices input_choices(data, size);                                        \
    FuzzProperty(input_choices);                                                      \
    return 0;                                                                         \
  }                                                                                   \
  static void FuzzProperty([[maybe_unused]] ::fuzz::Choices& choices)

// Takes the input apart front to back; once it is used up every choice is 0.
class Choices {
 public:
  Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return position_ >= size_; }
  std::uint8_t Byte() { return Empty() ? 0 : data_[position_++]; }
  // In [0, count).
  unsigned Below(unsigned count) { return count == 0 ? 0 : Byte() % count; }
  template <typename T>
  T Raw() {
    unsigned char bytes[sizeof(T)] = {};
    for (unsigned char& byte : bytes) byte = Byte();
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace fuzz
