#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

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
  std::fflush(stderr);
  std::abort();
}

std::string Utf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace fuzz
