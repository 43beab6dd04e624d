#include "tables/crc32.h"

#include <array>
#include <cstddef>

namespace tables {

namespace {

using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

// tables[k][b]: the CRC of byte b followed by k zero bytes, so that eight bytes are taken at
// once by one lookup each (slicing by eight).
constexpr Tables MakeTables() {
  Tables tables{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    std::uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    tables[0][byte] = crc;
  }
  for (std::size_t k = 1; k < 8; ++k) {
    for (std::size_t byte = 0; byte < 256; ++byte) {
      const std::uint32_t previous = tables[k - 1][byte];
      tables[k][byte] = (previous >> 8) ^ tables[0][previous & 0xFF];
    }
  }
  return tables;
}

constexpr Tables kTables = MakeTables();

std::uint32_t ByteAt(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

}  // namespace

std::uint32_t Crc32(std::string_view bytes, std::uint32_t so_far) {
  std::uint32_t crc = ~so_far;
  std::size_t at = 0;
  // The bytes put together in little-endian order whatever the processor's.
  for (; at + 8 <= bytes.size(); at += 8) {
    const std::uint32_t low = crc ^ (ByteAt(bytes, at) | ByteAt(bytes, at + 1) << 8 |
                                     ByteAt(bytes, at + 2) << 16 | ByteAt(bytes, at + 3) << 24);
    crc = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^ kTables[5][(low >> 16) & 0xFF] ^
          kTables[4][low >> 24] ^ kTables[3][ByteAt(bytes, at + 4)] ^ kTables[2][ByteAt(bytes, at + 5)] ^
          kTables[1][ByteAt(bytes, at + 6)] ^ kTables[0][ByteAt(bytes, at + 7)];
  }
  for (; at < bytes.size(); ++at) crc = (crc >> 8) ^ kTables[0][(crc ^ ByteAt(bytes, at)) & 0xFF];
  return ~crc;
}

namespace {

// The CRC register as a vector over GF(2): a linear map is the images of its 32 unit vectors.
using Operator = std::array<std::uint32_t, 32>;

std::uint32_t Apply(const Operator& map, std::uint32_t vector) {
  std::uint32_t image = 0;
  for (std::size_t bit = 0; vector != 0; ++bit, vector >>= 1)
    if ((vector & 1) != 0) image ^= map[bit];
  return image;
}

Operator Squared(const Operator& map) {
  Operator square{};
  for (std::size_t bit = 0; bit < 32; ++bit) square[bit] = Apply(map, map[bit]);
  return square;
}

}  // namespace

std::uint32_t Crc32Combine(std::uint32_t a, std::uint32_t b, std::uint64_t b_length) {
  // a's register carried through b_length zero bytes, which the conditioning of both leaves
  // to be added to b: the map of one zero bit squared into that of 2^k of them, and applied for
  // each bit of the length in bytes times eight.
  Operator power{};
  power[0] = 0xEDB88320u;
  for (std::size_t bit = 1; bit < 32; ++bit) power[bit] = 1u << (bit - 1);
  for (int i = 0; i < 3; ++i) power = Squared(power);  // one zero byte
  for (; b_length != 0; b_length >>= 1) {
    if ((b_length & 1) != 0) a = Apply(power, a);
    if (b_length > 1) power = Squared(power);
  }
  return a ^ b;
}

}  // namespace tables
