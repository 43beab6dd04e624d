#pragma once

// The CRC-32 of zip archives a bit at a time, as its polynomial defines it: the reference the
// fast one is held to, and what the zip tests expect of a part.

#include <cstdint>
#include <string_view>

namespace zip_test {

inline std::uint32_t BitwiseCrc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return ~crc;
}

}  // namespace zip_test
