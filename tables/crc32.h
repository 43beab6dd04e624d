#pragma once

// The CRC-32 of zip archives (the reflected polynomial 0xEDB88320, as zlib computes it), run
// over a part a stretch at a time: Crc32(b, Crc32(a)) is the CRC of a followed by b. Eight
// bytes a step through tables made at compile time.

#include <cstdint>
#include <string_view>

namespace tables {

std::uint32_t Crc32(std::string_view bytes, std::uint32_t so_far = 0);

// The CRC of a followed by b from the CRC of each and b's length, for parts whose stretches are
// summed apart.
std::uint32_t Crc32Combine(std::uint32_t a, std::uint32_t b, std::uint64_t b_length);

}  // namespace tables
