/*
 * Checks XML bytes and resolves them, in two separate passes. CheckCharacters() goes over the
 * bytes once, eight at a time where they are plain, and gives marks that tell a reader whether
 * resolving is needed at all. AppendResolved() then relies on that check and looks for no faults
 * itself. Both read references through ReadReference(), so they agree on where one ends. Nothing
 * is kept between calls; faults are thrown with the document's offset.
 */
#include "tables/xml_characters.h"

#include <algorithm>
#include <cstring>

#include "tables/table_error.h"

namespace tables::xml {

namespace {

TableError::Place AtByte(std::uint64_t byte) {
  TableError::Place place;
  place.byte = static_cast<std::int64_t>(byte);
  return place;
}

[[noreturn]] void NotUtf8(unsigned char byte, std::uint64_t at) {
  throw TableError(AtByte(at), "the byte 0x" + Hex(byte, 2) + " is not UTF-8 text");
}

[[noreturn]] void Excluded(char32_t c, std::uint64_t at) {
  std::string message = "U+" + Hex(c, 4);
  message += c < 0x20 ? " is a control character, which XML text cannot hold"
                      : " is no character, and XML text cannot hold it";
  throw TableError(AtByte(at), message);
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Not zero where a byte of the word is zero: 0x00 - 0x01 borrows to 0xFF and keeps its high bit,
// while 0x41 gives 0x40 and loses it. A borrow can also flag the byte above a zero one, so the
// result answers for the whole word, not for which byte.
constexpr std::uint64_t HasZeroByte(std::uint64_t word) { return (word - kOnes) & ~word & kHighs; }

// Whether eight bytes are ASCII from the space up with no '&' or '<': most of a part's text,
// passed a word at a time.
bool IsPlainWord(std::uint64_t word) {
  // The same borrow with 0x20: 0x1F gives 0xFF and is flagged, 0x20 gives 0 and is not. Bytes from
  // 0x80 escape this test through ~word and are caught by the high bits below.
  const std::uint64_t below_space = (word - kOnes * 0x20) & ~word & kHighs;
  // XOR turns each byte equal to the sought character into zero, which HasZeroByte() then finds.
  return ((word & kHighs) | below_space | HasZeroByte(word ^ (kOnes * '&')) |
          HasZeroByte(word ^ (kOnes * '<'))) == 0;
}

// Asked of numeric references only, where "&#0;" or "&#xD800;" could name what raw bytes are
// refused for elsewhere.
bool IsXmlChar(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The predefined entities' names are ASCII: a name that runs into another byte is taken for no
// reference, and the byte is checked as text.
bool IsReferenceNameByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
         c == '-' || c == '.';
}

// The -1 for anything but a digit is what ends the digit loop in ReadReference().
int DigitValue(char c, bool hexadecimal) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hexadecimal) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Reference {
  // kCut means the text ended before the question was decided. For kMalformed and kCut the size
  // stays 0; for kUndeclared and kNoCharacter it is set, so that the message can quote the
  // reference.
  enum class Fault { kNone, kMalformed, kUndeclared, kNoCharacter, kCut };
  Fault fault = Fault::kNone;
  std::uint32_t code_point = 0;
  std::size_t size = 0;  // from the '&' to the ';'
};

// The reference at text[0], a '&'. Read forward only as far as it can run and kDecidingBytes at
// most, so that text of many '&' and no ';' costs no more than its length; kCut where the text
// ends first.
Reference ReadReference(std::string_view text) {
  Reference reference;
  // With 32 bytes or more at hand, running to the end of the view means the reference is too long,
  // not that it was cut.
  const bool whole = text.size() >= kDecidingBytes;
  text = text.substr(0, kDecidingBytes);
  std::size_t at = 1;
  if (at < text.size() && text[at] == '#') {
    // Only a small 'x' is taken: "&#X41;" has no digit after the '#' and is malformed.
    const bool hexadecimal = ++at < text.size() && text[at] == 'x';
    if (hexadecimal) ++at;
    const std::size_t digits = at;
    // Held below 2^32: anything past U+10FFFF is no character, whatever its digits.
    std::uint32_t value = 0;
    // "&#65;" goes through 6 to 65. The cap holds the value at 0x110000 or less, so the next step,
    // at most 0x110000 * 16 + 15, cannot overflow 32 bits.
    for (int digit = 0; at < text.size() && (digit = DigitValue(text[at], hexadecimal)) >= 0; ++at)
      value = std::min<std::uint32_t>(value * (hexadecimal ? 16 : 10) + static_cast<std::uint32_t>(digit),
                                      0x110000);
    if (at == text.size() && !whole) {
      reference.fault = Reference::Fault::kCut;
      return reference;
    }
    if (at == digits || at == text.size() || text[at] != ';') {
      reference.fault = Reference::Fault::kMalformed;
      return reference;
    }
    reference.size = at + 1;
    reference.code_point = value;
    if (!IsXmlChar(value)) reference.fault = Reference::Fault::kNoCharacter;
    return reference;
  }
  while (at < text.size() && IsReferenceNameByte(static_cast<unsigned char>(text[at]))) ++at;
  if (at == text.size() && !whole) {
    reference.fault = Reference::Fault::kCut;
    return reference;
  }
  if (at == 1 || at == text.size() || text[at] != ';') {
    reference.fault = Reference::Fault::kMalformed;
    return reference;
  }
  reference.size = at + 1;
  const std::string_view name = text.substr(1, at - 1);
  // Zero stands for no match, which none of the five names gives.
  const char c = name == "lt"     ? '<'
                 : name == "gt"   ? '>'
                 : name == "amp"  ? '&'
                 : name == "quot" ? '"'
                 : name == "apos" ? '\''
                                  : 0;
  if (c != 0) {
    reference.code_point = static_cast<unsigned char>(c);
    return reference;
  }
  reference.fault = Reference::Fault::kUndeclared;
  return reference;
}

[[noreturn]] void NoReference(std::string_view text, const Reference& reference, std::uint64_t at) {
  switch (reference.fault) {
    case Reference::Fault::kUndeclared:
      throw TableError(AtByte(at), "the entity " + Quoted(text.substr(0, reference.size)) +
                                       " is none of the five XML predefines, and a part declares none");
    case Reference::Fault::kNoCharacter: {
      std::string message = "the character reference " + Quoted(text.substr(0, reference.size));
      message += reference.code_point > 0x10FFFF
                     ? " is to no character"
                     : " is to U+" + Hex(reference.code_point, 4) + ", which XML text cannot hold";
      throw TableError(AtByte(at), message);
    }
    // Takes kMalformed, and kCut too where the caller did not allow the bytes to be cut.
    default:
      throw TableError(AtByte(at), "this '&' starts no reference: an ampersand in XML text is written &amp;");
  }
}

// U+20AC becomes E2 82 AC. The code point must have passed IsXmlChar(), as nothing here keeps out
// surrogates or values past U+10FFFF.
void AppendUtf8(std::uint32_t c, std::string& out) {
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

}  // namespace

std::size_t SequenceLength(unsigned char lead) {
  // C0, C1, F5 and above, and continuation bytes start no sequence and fall to 1.
  return lead >= 0xC2 && lead <= 0xDF   ? 2
         : lead >= 0xE0 && lead <= 0xEF ? 3
         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                        : 1;
}

std::size_t CheckMultibyte(std::string_view bytes, std::uint64_t offset) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t size = 0;
  std::uint32_t c = 0;
  // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    c = lead & 0x0F;
    // E0 80 80 would spell U+0000 in three bytes. Likewise ED A0 80 would be the surrogate U+D800,
    // and F4 90 80 80 would be U+110000.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    NotUtf8(lead, offset);
  }
  // A sequence cut short is a fault here, so a caller that may hold cut bytes must compare
  // SequenceLength() with what it holds first.
  if (bytes.size() < size) NotUtf8(lead, offset);
  for (std::size_t i = 1; i < size; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    // The fault is reported at the lead byte, whichever later byte is wrong.
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) NotUtf8(lead, offset);
    // Each byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    c = c << 6 | (next & 0x3F);
  }
  if (c == 0xFFFE || c == 0xFFFF) Excluded(c, offset);
  return size;
}

unsigned CheckCharacters(std::string_view bytes, std::uint64_t offset, unsigned checks) {
  unsigned marks = 0;
  const char* data = bytes.data();
  const std::size_t size = bytes.size();
  const bool may_be_cut = (checks & kMayBeCut) != 0;
  std::size_t at = 0;
  while (at < size) {
    // Copied by memcpy, since the bytes need not be aligned for a word.
    for (std::uint64_t word; at + 8 <= size; at += 8) {
      std::memcpy(&word, data + at, 8);
      if (!IsPlainWord(word)) break;
    }
    // A byte that stopped the word, or one of the last few.
    for (const std::size_t stop = std::min(at + 8, size); at < stop;) {
      const auto c = static_cast<unsigned char>(data[at]);
      if (c >= 0x80) {
        // The marks then cover only the bytes before the cut character, which must be checked
        // again once the rest has come.
        if (may_be_cut && at + SequenceLength(c) > size) return marks;
        at += CheckMultibyte(bytes.substr(at), offset + at);
        continue;
      }
      if (c < 0x20) {
        if (c == '\t' || c == '\n') {
          marks |= kTabOrLineFeed;
        } else if (c == '\r') {
          marks |= kCarriageReturn;
        } else {
          Excluded(c, offset + at);
        }
      } else if (c == '&') {
        marks |= kAmpersand;
        // Without kReferences, as in a comment or CDATA section, the '&' is marked and passed as
        // an ordinary character.
        if (checks & kReferences) {
          const Reference reference = ReadReference(bytes.substr(at));
          if (reference.fault == Reference::Fault::kCut && may_be_cut) return marks;
          if (reference.fault != Reference::Fault::kNone)
            NoReference(bytes.substr(at), reference, offset + at);
          at += reference.size;
          continue;
        }
      } else if (c == '<') {
        if (checks & kNoLessThan)
          throw TableError(AtByte(offset + at), "an attribute's value cannot hold '<'; it is written &lt;");
        marks |= kLessThan;
      }
      ++at;
    }
  }
  return marks;
}

// The bytes must have passed CheckCharacters(), with kReferences unless they are CDATA: the fault
// of a reference is not looked at, and one of size 0 would never move `at` on.
void AppendResolved(std::string_view bytes, Literal literal, std::string& out) {
  const bool value = literal == Literal::kAttributeValue;
  const char line_feed = value ? ' ' : '\n';
  std::size_t run = 0;  // the first byte not appended yet
  for (std::size_t at = 0; at < bytes.size();) {
    const char c = bytes[at];
    if (c == '&' && literal != Literal::kCdata) {
      // Bytes that stand as they are go out in runs. For "a&lt;b" the run "a" is appended, then
      // '<', and the next run starts at 5 with "b".
      out.append(bytes, run, at - run);
      const Reference reference = ReadReference(bytes.substr(at));
      // Appended directly, so "&#10;" in an attribute's value stays a line feed, while a raw one
      // becomes a space.
      AppendUtf8(reference.code_point, out);
      at += reference.size;
    } else if (c == '\r') {
      out.append(bytes, run, at - run);
      out += line_feed;
      at += at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 2 : 1;
    } else if (value && (c == '\t' || c == '\n')) {
      out.append(bytes, run, at - run);
      out += ' ';
      ++at;
    } else {
      ++at;
      continue;
    }
    run = at;
  }
  out.append(bytes, run, bytes.size() - run);
}

std::string Quoted(std::string_view bytes) {
  if (bytes.size() <= 40) return std::string(bytes);
  // Steps back from continuation bytes: where a two-byte character fills bytes 39 and 40, the cut
  // moves to 39.
  std::size_t end = 40;
  while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
  std::string quoted(bytes.substr(0, end));
  quoted += "…";
  return quoted;
}

}  // namespace tables::xml
