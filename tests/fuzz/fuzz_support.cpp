/*
 * Keeps the current input at hand so that a failed check or a dying sanitizer run can print it as
 * a C++ literal.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

// Borrowed, not copied: the caller's buffer must stay alive for as long as a report may print it.
const std::uint8_t* g_data = nullptr;
std::size_t g_size = 0;

}  // namespace

void SetInput(const std::uint8_t* data, std::size_t size) {
  g_data = data;
  g_size = size;
}

std::string AsCppLiteral(const std::uint8_t* data, std::size_t size) {
  static const char kHex[] = "0123456789abcdef";
  std::string literal = "std::string(\"";
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = data[i];
    // Hexadecimal escapes throughout: a printable digit after \x would join the escape.
    literal += "\\x";
    literal += kHex[c >> 4];
    literal += kHex[c & 15];
  }
  // The explicit size keeps zero bytes, at the first of which a bare literal would end.
  literal += "\", " + std::to_string(size) + ")";
  return literal;
}

void PrintInput() {
  std::fprintf(stderr, "input: %s\n", AsCppLiteral(g_data, g_size).c_str());
  std::fflush(stderr);
}

void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "\nproperty failed: %s\n%s\ninput: %s\n", what, detail.c_str(),
               AsCppLiteral(g_data, g_size).c_str());
  // abort need not flush open streams, so the report is pushed out first.
  std::fflush(stderr);
  std::abort();
}

}  // namespace fuzz
