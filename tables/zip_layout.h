#pragma once

// The zip records' byte layout, which the archive's reader and writer share: little-endian
// fields, the records' signatures and fixed sizes, and a part's local header as it stands.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tables/byte_source.h"
#include "tables/table_error.h"

namespace tables {

struct ZipEntry;

namespace zip {

constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kZip64EndSignature = 0x06064B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::uint32_t kDescriptorSignature = 0x08074B50;
constexpr std::uint16_t kZip64Extra = 0x0001;

constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kZip64LocatorSize = 20;

// A 32-bit field that holds this says its value is in the zip64 extra field, or record.
constexpr std::uint32_t kMarker32 = 0xFFFFFFFF;
constexpr std::uint16_t kMarker16 = 0xFFFF;

constexpr std::uint16_t kFlagEncrypted = 1 << 0;
constexpr std::uint16_t kFlagDescriptor = 1 << 3;
constexpr std::uint16_t kFlagUtf8 = 1 << 11;

// What "version needed to extract" says: deflate, and zip64.
constexpr std::uint16_t kVersionDeflate = 20;
constexpr std::uint16_t kVersionZip64 = 45;

// Fields of a record at an offset in bytes that hold them.
inline std::uint16_t Le16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}
inline std::uint32_t Le32(std::string_view bytes, std::size_t at) {
  return Le16(bytes, at) | static_cast<std::uint32_t>(Le16(bytes, at + 2)) << 16;
}
inline std::uint64_t Le64(std::string_view bytes, std::size_t at) {
  return Le32(bytes, at) | static_cast<std::uint64_t>(Le32(bytes, at + 4)) << 32;
}

inline void PutLe16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}
inline void PutLe32(std::string& out, std::uint32_t value) {
  PutLe16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  PutLe16(out, static_cast<std::uint16_t>(value >> 16));
}
inline void PutLe64(std::string& out, std::uint64_t value) {
  PutLe32(out, static_cast<std::uint32_t>(value & 0xFFFFFFFF));
  PutLe32(out, static_cast<std::uint32_t>(value >> 32));
}

// A part's local header, read where its directory record points.
struct LocalHeader {
  std::uint16_t flags = 0;
  bool zip64 = false;             // it has a zip64 extra field: a descriptor's sizes are 8 bytes
  std::uint64_t data_offset = 0;  // after its name and extra field
};

// Throws TableError for a local header that is not there, and for data that runs past the file.
LocalHeader ReadLocalHeader(ByteSource& source, const ZipEntry& entry);

// A fault of the archive at a byte offset.
inline TableError ErrorAt(std::uint64_t offset, const std::string& message) {
  TableError::Place place;
  place.byte = static_cast<std::int64_t>(offset);
  return TableError(place, message);
}

// "the part NAME", for a message: a name that is no UTF-8 (an old archive's code page) shows its
// bytes from 0x80 as "?", as do control characters.
std::string PartName(std::string_view name);

}  // namespace zip

}  // namespace tables
