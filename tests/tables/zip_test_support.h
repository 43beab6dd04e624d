#pragma once

// What the zip archive's tests share: the parts the fixtures in data/ hold (make_archives.py
// writes them from the same rows), the fixtures' bytes, a sink that keeps what it is given, a
// reader of whole parts that holds each Read to its room, and the fields of zip records put
// together by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/byte_source.h"
#include "tables/compression.h"
#include "tables/zip_archive.h"
#include "tests/tables/bitwise_crc32.h"

namespace zip_test {

struct Part {
  std::string name;
  std::string bytes;
};

// As make_archives.py has them.
inline std::vector<Part> FixtureParts() {
  std::string rows;
  for (int n = 1; n <= 400; ++n) {
    const std::string row = std::to_string(n);
    rows += "<row r=\"" + row + "\"><c r=\"A" + row + "\"><v>" + std::to_string(n * 7) + "</v></c></row>";
  }
  return {{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
          {"xl/worksheets/sheet1.xml", "<sheetData>" + rows + "</sheetData>"},
          {"docProps/empty.xml", ""}};
}

inline std::string Fixture(std::string_view name) {
  const std::string path = std::string(QUENLOR_TABLES_DATA) + "/" + std::string(name);
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "no fixture " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class StringSink final : public tables::ByteSink {
 public:
  void Write(std::string_view bytes) override {
    this->bytes.append(bytes);
    largest_write = std::max(largest_write, bytes.size());
  }
  std::string bytes;
  std::size_t largest_write = 0;
};

// The part's bytes, read room bytes at a time: each Read gives some bytes and no more than room
// until the one that gives none.
inline std::string ReadPart(const tables::ZipArchive& archive, const tables::ZipEntry& entry,
                            tables::Inflater& inflater, std::size_t room) {
  tables::ZipEntryReader reader(archive, entry, inflater);
  std::string bytes;
  while (true) {
    const std::size_t before = bytes.size();
    const bool more = reader.Read(room, bytes);
    EXPECT_LE(bytes.size() - before, room) << entry.name;
    if (!more) {
      EXPECT_EQ(before, bytes.size()) << entry.name << ": bytes given with the end";
      return bytes;
    }
    EXPECT_GT(bytes.size(), before) << entry.name << ": a Read that gives nothing but is not the end";
  }
}

inline void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
inline void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
inline void Put64(std::string& out, std::uint64_t value) {
  Put32(out, static_cast<std::uint32_t>(value));
  Put32(out, static_cast<std::uint32_t>(value >> 32));
}
inline std::uint32_t Get32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}
inline void Set16(std::string& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
inline void Set32(std::string& bytes, std::size_t at, std::uint32_t value) {
  Set16(bytes, at, value & 0xFFFF);
  Set16(bytes, at + 2, value >> 16);
}

// Where the n-th (from 0) occurrence of a record's signature starts.
inline std::size_t NthRecord(std::string_view bytes, std::string_view signature, int n) {
  std::size_t at = bytes.find(signature);
  for (int i = 0; i < n && at != std::string_view::npos; ++i) at = bytes.find(signature, at + 1);
  EXPECT_NE(at, std::string_view::npos) << "no record " << n;
  return at;
}

// A stored part's local header (no data descriptor) and data; fields as given.
inline std::string LocalRecord(std::string_view name, std::string_view data, std::uint16_t flags = 0,
                               std::string_view extra = {}) {
  std::string out = "PK\x03\x04";
  Put16(out, 20);
  Put16(out, flags);
  Put16(out, 0);  // stored
  Put32(out, 0);  // time and date
  Put32(out, BitwiseCrc32(data));
  Put32(out, static_cast<std::uint32_t>(data.size()));
  Put32(out, static_cast<std::uint32_t>(data.size()));
  Put16(out, static_cast<std::uint32_t>(name.size()));
  Put16(out, static_cast<std::uint32_t>(extra.size()));
  out += name;
  out += extra;
  out += data;
  return out;
}

// A central record of a stored part, its 32-bit size, compressed size and offset fields as given
// (0xFFFFFFFF where the extra field holds them).
struct CentralFields {
  std::uint32_t crc = 0;
  std::uint32_t compressed_size = 0;
  std::uint32_t size = 0;
  std::uint32_t offset = 0;
  std::uint16_t flags = 0;
};
inline std::string CentralRecord(std::string_view name, const CentralFields& fields,
                                 std::string_view extra = {}) {
  std::string out = "PK\x01\x02";
  Put16(out, 20);
  Put16(out, 20);
  Put16(out, fields.flags);
  Put16(out, 0);
  Put32(out, 0);
  Put32(out, fields.crc);
  Put32(out, fields.compressed_size);
  Put32(out, fields.size);
  Put16(out, static_cast<std::uint32_t>(name.size()));
  Put16(out, static_cast<std::uint32_t>(extra.size()));
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, 0);
  Put32(out, fields.offset);
  out += name;
  out += extra;
  return out;
}

inline std::string EndRecord(std::uint32_t records, std::uint32_t directory_size,
                             std::uint32_t directory_offset, std::string_view comment = {}) {
  std::string out = "PK\x05\x06";
  Put32(out, 0);
  Put16(out, records);
  Put16(out, records);
  Put32(out, directory_size);
  Put32(out, directory_offset);
  Put16(out, static_cast<std::uint32_t>(comment.size()));
  out += comment;
  return out;
}

}  // namespace zip_test
