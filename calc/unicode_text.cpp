/*
 * Converts UTF-16 text to and from UTF-8 or UTF-16 bytes, appending to the caller's string. The
 * decoders are strict: they stop at the first sequence they cannot finish and return its offset,
 * with a flag that is true for malformed input and false where the bytes merely ran out. The
 * encoders go on instead, writing kReplacementCharacter for a lone surrogate. FromUtf8 builds a
 * tolerant decoder on the strict one by replacing a byte and resuming after it.
 */
#include "calc/unicode_text.h"

#include <cstdint>
#include <cstring>

namespace calc {

namespace {

void AppendUnit(std::string& out, char16_t unit, bool big_endian) {
  const char high = static_cast<char>(unit >> 8);
  const char low = static_cast<char>(unit & 0xFF);
  if (big_endian) {
    out += high;
    out += low;
  } else {
    out += low;
    out += high;
  }
}

// The shortest first bytes of each length and the range of the second byte, as the Unicode
// standard's table of well-formed UTF-8 gives them, so that overlong forms and surrogates fail
// at their second byte.
struct LeadRule {
  int length;
  unsigned char second_low, second_high;
};
// Length 0 marks a byte that cannot lead a sequence: 0x80 to 0xC1 and 0xF5 upward. ASCII is
// handled before the call. After 0xED the second byte ends at 0x9F, because ED A0 80 would spell
// the surrogate D800.
LeadRule RuleOf(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead >= 0xE1 && lead <= 0xEC) return {3, 0x80, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xEE && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

Decoded DecodeUtf8(std::string_view bytes, std::u16string& out) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  // Enough for any input: a sequence never gives more units than it has bytes, as four bytes give
  // two.
  out.reserve(out.size() + size);
  std::size_t i = 0;
  while (i < size) {
    // Eight ASCII bytes at a time: most of a table is ASCII.
    while (i + 8 <= size) {
      std::uint64_t word;
      // Copied because data + i may not be aligned for a 64-bit read; the mask tests the top bit
      // of every byte, so byte order does not matter.
      std::memcpy(&word, data + i, 8);
      if ((word & 0x8080808080808080ull) != 0) break;
      for (int k = 0; k < 8; ++k) out += static_cast<char16_t>(data[i + k]);
      i += 8;
    }
    // The block loop may have consumed the last byte, and data[i] would then lie past the end.
    if (i >= size) break;
    const unsigned char lead = data[i];
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    const LeadRule rule = RuleOf(lead);
    if (rule.length == 0) return {i, true};
    // Reports the offset of the lead byte, so a caller can present the whole sequence again once
    // more bytes are there.
    if (i + 1 >= size) return {i, false};
    if (data[i + 1] < rule.second_low || data[i + 1] > rule.second_high) return {i, true};
    // The mask keeps the payload bits of the lead, 0x0F for length 3. E2 82 AC gives 2, then 0x82,
    // then 0x20AC.
    char32_t c = lead & (0xFF >> (rule.length + 1));
    c = (c << 6) | (data[i + 1] & 0x3F);
    for (int k = 2; k < rule.length; ++k) {
      if (i + static_cast<std::size_t>(k) >= size) return {i, false};
      const unsigned char next = data[i + static_cast<std::size_t>(k)];
      if ((next & 0xC0) != 0x80) return {i, true};
      c = (c << 6) | (next & 0x3F);
    }
    if (c >= 0x10000) {
      const SurrogatePair pair = PairOf(c);
      out += pair.high;
      out += pair.low;
    } else {
      out += static_cast<char16_t>(c);
    }
    i += static_cast<std::size_t>(rule.length);
  }
  return {i, false};
}

Decoded DecodeUtf16(std::string_view bytes, bool big_endian, std::u16string& out) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  auto unit_at = [&](std::size_t at) -> char16_t {
    return big_endian ? static_cast<char16_t>(data[at] << 8 | data[at + 1])
                      : static_cast<char16_t>(data[at + 1] << 8 | data[at]);
  };
  out.reserve(out.size() + bytes.size() / 2);
  std::size_t i = 0;
  // An odd last byte is not consumed: the offset returned then lies one short of the size, with
  // the flag false.
  while (i + 2 <= bytes.size()) {
    const char16_t unit = unit_at(i);
    if (IsLowSurrogate(unit)) return {i, true};
    if (IsHighSurrogate(unit)) {
      if (i + 4 > bytes.size()) return {i, false};
      const char16_t next = unit_at(i + 2);
      if (!IsLowSurrogate(next)) return {i, true};
      out += unit;
      out += next;
      i += 4;
      continue;
    }
    out += unit;
    i += 2;
  }
  return {i, false};
}

void EncodeUtf8(std::u16string_view text, std::string& out) {
  // Written through a pointer into room for the longest form, three bytes a unit: the result
  // table is written a character at a time, and most of it is ASCII.
  const std::size_t start = out.size();
  // A surrogate pair needs four bytes for two units, within the six reserved; the unused tail is
  // cut off at the end.
  out.resize(start + 3 * text.size());
  char* to = out.data() + start;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c < 0x80) {
      *to++ = static_cast<char>(c);
      continue;
    }
    if (IsPairAt(text, i)) {
      c = CodePointOfPair(text[i], text[i + 1]);
      ++i;
    } else if (IsSurrogate(c)) {
      c = kReplacementCharacter;
    }
    // Each branch writes all bytes but the last, which the shared line after them adds from the
    // low six bits: 0xE9 becomes C3 A9.
    if (c < 0x800) {
      *to++ = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      *to++ = static_cast<char>(0xE0 | (c >> 12));
      *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      // A pair: two units, four bytes.
      *to++ = static_cast<char>(0xF0 | (c >> 18));
      *to++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *to++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

void EncodeUtf16(std::u16string_view text, bool big_endian, std::string& out) {
  out.reserve(out.size() + 2 * text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsPairAt(text, i)) {
      AppendUnit(out, text[i], big_endian);
      AppendUnit(out, text[++i], big_endian);
    } else {
      AppendUnit(out, IsSurrogate(text[i]) ? kReplacementCharacter : text[i], big_endian);
    }
  }
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  EncodeUtf8(text, out);
  return out;
}

std::u16string FromUtf8(std::string_view bytes) {
  std::u16string out;
  std::size_t at = 0;
  while (true) {
    // Anything short of the end counts as an error here, a truncated tail included. E2 82 at the
    // end gives two replacement characters, one for the lead and one for the stray 82. The step of
    // one byte guarantees progress.
    at += DecodeUtf8(bytes.substr(at), out).consumed;
    if (at == bytes.size()) return out;
    out += kReplacementCharacter;
    ++at;
  }
}

}  // namespace calc
