#pragma once

// Where the characters of GB18030 end, and those of GBK, which are its one- and two-byte ones,
// as their first bytes tell: one byte below 0x81 and for 0xFF, four where the second byte is a
// digit, two otherwise. Whether the bytes are a character is left to the converter; this only
// finds the whole ones to hand it, since a converter given a character cut off at the end of a
// run would read it as a fault.

#include <cstddef>
#include <string_view>

namespace tables {

// The length of the character that starts at bytes[at]; where its lead byte ends the bytes,
// two, the least that it can be.
std::size_t Gb18030CharacterLength(std::string_view bytes, std::size_t at);

// How many bytes from the start form whole characters: a character cut off at the end waits
// for the next bytes.
std::size_t Gb18030WholeCharacters(std::string_view bytes);

}  // namespace tables
