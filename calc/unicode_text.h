#pragma once

// UTF-8 and UTF-16 for every tier: surrogate pairs, strict decoding of runs that may cut a
// character at their end (no overlong forms, no surrogates in UTF-8, no unpaired surrogates in
// UTF-16), lenient conversion of whole texts that must be shown whatever they hold, and
// encoding.

#include <cstddef>
#include <string>
#include <string_view>

namespace calc {

inline constexpr char16_t kReplacementCharacter = u'\uFFFD';

constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Whether text[at] and text[at + 1] are a high and a low surrogate, one character.
constexpr bool IsPairAt(std::u16string_view text, std::size_t at) {
  return at + 1 < text.size() && IsHighSurrogate(text[at]) && IsLowSurrogate(text[at + 1]);
}

// The code point of a high and a low surrogate.
constexpr char32_t CodePointOfPair(char16_t high, char16_t low) {
  return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
}

struct SurrogatePair {
  char16_t high;
  char16_t low;
};
// The pair of a code point beyond the Basic Multilingual Plane (U+10000 to U+10FFFF).
constexpr SurrogatePair PairOf(char32_t code_point) {
  return {static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10)),
          static_cast<char16_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF))};
}

// The character at text[at]: its code point (a lone surrogate's own) and its code units.
constexpr char32_t CodePointAt(std::u16string_view text, std::size_t at) {
  return IsPairAt(text, at) ? CodePointOfPair(text[at], text[at + 1]) : text[at];
}
constexpr std::size_t UnitsAt(std::u16string_view text, std::size_t at) { return IsPairAt(text, at) ? 2 : 1; }

struct Decoded {
  std::size_t consumed;  // bytes decoded, all whole characters
  bool invalid;          // the byte at `consumed` starts no character of the encoding
};

// Appends the UTF-16 of the UTF-8 bytes to out; stops at the first ill-formed sequence or
// before a sequence cut off at the end. A sequence is ill-formed as soon as a byte shows it:
// "\xE4\xB8" at the end waits for more, "\xE4\x41" is invalid at once.
Decoded DecodeUtf8(std::string_view bytes, std::u16string& out);
// The same for UTF-16 in little-endian (big_endian false) or big-endian byte order; an odd
// last byte and a high surrogate at the end wait for more, a lone low surrogate or a high one
// before anything else is invalid.
Decoded DecodeUtf16(std::string_view bytes, bool big_endian, std::u16string& out);

// Appends the encoding of well-formed UTF-16 text; an unpaired surrogate is written as U+FFFD.
void EncodeUtf8(std::u16string_view text, std::string& out);
void EncodeUtf16(std::u16string_view text, bool big_endian, std::string& out);

// A whole text as UTF-8, each pair as its one character and a lone surrogate as U+FFFD.
std::string ToUtf8(std::u16string_view text);
// A whole UTF-8 text as UTF-16, each byte that starts no well-formed character (a cut one at
// the end included) read as U+FFFD, so that every byte is shown.
std::u16string FromUtf8(std::string_view bytes);

}  // namespace calc
