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

// Checks that the bytes are UTF-8 of characters XML allows: no control character but tab, LF
// and CR, no U+FFFE or U+FFFF (UTF-8 itself has no surrogates and nothing beyond U+10FFFF).
// Gives the marks of what they hold. Throws TableError at the first byte that is not, or that
// is the '<' of kLessThan in `refused` (in an attribute's value); `offset` is the document's
// offset of bytes[0].
unsigned CheckCharacters(std::string_view bytes, std::uint64_t offset, unsigned refused = 0);

// The length of the character that starts at bytes[0], a byte from 0x80, checked as above.
std::size_t CheckMultibyte(std::string_view bytes, std::uint64_t offset);

// Checks that every '&' in the bytes starts a reference a part may hold: "&lt;", "&gt;",
// "&amp;", "&quot;", "&apos;", "&#NNN;" or "&#xHHH;" to a character XML allows. Throws
// TableError at the '&' of the first that is not.
void CheckReferences(std::string_view bytes, std::uint64_t offset);

enum class Literal { kText, kCdata, kAttributeValue };

// Appends the characters of checked bytes as XML reads them: CR LF and a lone CR an LF; in an
// attribute's value, tab, CR LF, CR and LF a space; references resolved, but in a CDATA
// section, whose characters stand as they are.
void AppendResolved(std::string_view bytes, Literal literal, std::string& out);

// Checked bytes as a message quotes them: at most 40, cut at a character's start.
std::string Quoted(std::string_view bytes);

}  // namespace tables::xml
