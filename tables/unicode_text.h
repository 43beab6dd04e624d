#pragma once

// UTF-8 and UTF-16, decoded and encoded here: they need no tables. Decoding is strict (no
// overlong forms, no surrogates in UTF-8, no unpaired surrogates in UTF-16) and works on runs
// that may cut a character at their end.

#include <cstddef>
#include <string>
#include <string_view>

namespace tables {

struct Decoded {
  std::size_t consumed;  // bytes decoded, all whole characters
  bool invalid;          // the byte at `consumed` starts no character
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

}  // namespace tables
