/*
 * Steps from lead byte to lead byte, so the count is right only when the bytes begin at a
 * character's start.
 */
#include "tables/gb18030_bytes.h"

namespace tables {

std::size_t Gb18030CharacterLength(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x81 || lead == 0xFF) return 1;
  if (at + 1 < bytes.size()) {
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    if (second >= 0x30 && second <= 0x39) return 4;
  }
  return 2;
}

std::size_t Gb18030WholeCharacters(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t length = Gb18030CharacterLength(bytes, at);
    // 81 30 at the end asks for four bytes and has two, so the count stops before 81.
    if (at + length > bytes.size()) break;
    at += length;
  }
  return at;
}

}  // namespace tables
