#pragma once

// The characters of a part's XML, for XmlReader: bytes checked as UTF-8 of characters XML
// allows, references to characters and to the five predefined entities checked, and text or an
// attribute's value resolved as XML reads it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tables::xml {

// What checked bytes hold that a reader treats apart.
enum Mark : unsigned {
  kAmpersand = 1,
  kLessThan = 2,
  kCarriageReturn = 4,
  kTabOrLineFeed = 8,
};

// What CheckCharacters checks beyond the characters.
enum Check : unsigned {
  // That every '&' starts a reference a part may hold: "&lt;", "&gt;", "&amp;", "&quot;",
  // "&apos;", "&#NNN;" or "&#xHHH;" to a character XML allows, at most kDecidingBytes long.
  kReferences = 1,
  kNoLessThan = 2,  // that no '<' stands among them, as in an attribute's value
  // The bytes may end inside a character or a reference, which is left for later.
  kMayBeCut = 4,
};

// The most bytes from the first of a character or a reference to the one that decides whether
// it is one: a longer "reference" is none.
constexpr std::size_t kDecidingBytes = 32;

// Checks that the bytes are UTF-8 of characters XML allows: no control character but tab, LF
// and CR, no U+FFFE or U+FFFF (UTF-8 itself has no surrogates and nothing beyond U+10FFFF),
// and what `checks` asks. Gives the marks of what they hold. Throws TableError at the first
// fault, in the order of the bytes; `offset` is the document's offset of bytes[0].
unsigned CheckCharacters(std::string_view bytes, std::uint64_t offset, unsigned checks = 0);

// The length of a UTF-8 sequence that starts with the byte; one where no sequence does, so that
// the check refuses it at once.
std::size_t SequenceLength(unsigned char lead);

// The length of the character that starts at bytes[0], a byte from 0x80, checked as above.
std::size_t CheckMultibyte(std::string_view bytes, std::uint64_t offset);

enum class Literal { kText, kCdata, kAttributeValue };

// Appends the characters of checked bytes as XML reads them: CR LF and a lone CR an LF; in an
// attribute's value, tab, CR LF, CR and LF a space; references resolved, but in a CDATA
// section, whose characters stand as they are.
void AppendResolved(std::string_view bytes, Literal literal, std::string& out);

// Checked bytes as a message quotes them: at most 40, cut at a character's start.
std::string Quoted(std::string_view bytes);

}  // namespace tables::xml
