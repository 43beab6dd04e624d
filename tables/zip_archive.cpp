#include "tables/zip_archive.h"

#include <algorithm>

#include "calc/unicode_text.h"
#include "tables/table_error.h"
#include "tables/zip_layout.h"

namespace tables {

namespace {

using zip::ErrorAt;
using zip::Le16;
using zip::Le32;
using zip::Le64;
using zip::PartName;

// The directory is read in stretches of this size, however large it claims to be.
constexpr std::size_t kStretch = 64 * 1024;
constexpr std::uint64_t kLongestComment = 0xFFFF;

// Bytes of a range of the file, read in order a record at a time.
class Stretches {
 public:
  Stretches(ByteSource& source, std::uint64_t begin, std::uint64_t end)
      : source_(source), next_(begin), end_(end) {}

  // The next count bytes, fewer where the range or the file ends first; valid until the next
  // call.
  std::string_view Next(std::size_t count) {
    if (buffer_.size() - at_ < count) {
      buffer_.erase(0, at_);
      at_ = 0;
      const std::uint64_t wanted = std::max<std::uint64_t>(count - buffer_.size(), kStretch);
      const std::size_t size = static_cast<std::size_t>(std::min(wanted, end_ - next_));
      const std::size_t before = buffer_.size();
      source_.ReadAt(next_, size, buffer_);
      next_ += buffer_.size() - before;
    }
    const std::string_view bytes = std::string_view(buffer_).substr(at_, count);
    at_ += bytes.size();
    return bytes;
  }

  // Of the next byte Next gives.
  std::uint64_t Offset() const { return next_ - (buffer_.size() - at_); }

 private:
  ByteSource& source_;
  std::uint64_t next_;  // of the byte after the buffer's
  std::uint64_t end_;
  std::string buffer_;
  std::size_t at_ = 0;
};

// Where the central directory stands, as its end record (or the zip64 one) says.
struct DirectoryEnd {
  std::uint64_t at = 0;  // the end record's offset
  std::uint64_t records = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
  bool zip64 = false;
};

TableError NoDirectory() { return TableError("the file is no zip archive: it has no central directory"); }

TableError SplitArchive(std::uint64_t at) {
  return ErrorAt(at, "the archive is split across several files, which is not read");
}

// The end record is the last thing in the file but its comment: sought from the end, first
// one whose comment runs exactly to the file's end, else the last whose comment fits (a file
// with bytes appended).
std::optional<std::size_t> EndRecordIn(std::string_view tail) {
  std::optional<std::size_t> fitting;
  for (std::size_t at = tail.size() - zip::kEndSize + 1; at-- > 0;) {
    if (Le32(tail, at) != zip::kEndSignature) continue;
    const std::size_t end = at + zip::kEndSize + Le16(tail, at + 20);
    if (end == tail.size()) return at;
    if (end < tail.size() && !fitting) fitting = at;
  }
  return fitting;
}

// The zip64 end record that the locator just before the end record names, where there is one.
void ReadZip64End(ByteSource& source, DirectoryEnd& end) {
  if (end.at < zip::kZip64LocatorSize) return;
  const std::uint64_t locator_at = end.at - zip::kZip64LocatorSize;
  std::string locator;
  source.ReadAt(locator_at, zip::kZip64LocatorSize, locator);
  if (locator.size() < zip::kZip64LocatorSize || Le32(locator, 0) != zip::kZip64LocatorSignature) return;
  if (Le32(locator, 4) != 0 || Le32(locator, 16) > 1) throw SplitArchive(locator_at);
  const std::uint64_t record_at = Le64(locator, 8);
  std::string record;
  if (record_at <= locator_at) source.ReadAt(record_at, zip::kZip64EndSize, record);
  if (record.size() < zip::kZip64EndSize || Le32(record, 0) != zip::kZip64EndSignature) {
    throw ErrorAt(locator_at, "the archive's zip64 end record is missing where its locator places it");
  }
  if (Le32(record, 16) != 0 || Le32(record, 20) != 0) throw SplitArchive(record_at);
  end.records = Le64(record, 32);
  end.size = Le64(record, 40);
  end.offset = Le64(record, 48);
  end.zip64 = true;
}

DirectoryEnd FindDirectoryEnd(ByteSource& source, std::uint64_t file_size) {
  if (file_size < zip::kEndSize) throw NoDirectory();
  const std::uint64_t tail_size = std::min<std::uint64_t>(file_size, zip::kEndSize + kLongestComment);
  const std::uint64_t tail_at = file_size - tail_size;
  std::string tail;
  source.ReadAt(tail_at, static_cast<std::size_t>(tail_size), tail);
  if (tail.size() < zip::kEndSize) throw NoDirectory();
  const std::optional<std::size_t> found = EndRecordIn(tail);
  if (!found) throw NoDirectory();
  const std::string_view record = std::string_view(tail).substr(*found, zip::kEndSize);
  DirectoryEnd end;
  end.at = tail_at + *found;
  end.records = Le16(record, 10);
  end.size = Le32(record, 12);
  end.offset = Le32(record, 16);
  ReadZip64End(source, end);
  if (!end.zip64 && (Le16(record, 4) != 0 || Le16(record, 6) != 0)) throw SplitArchive(end.at);
  if (end.offset > file_size || end.size > file_size - end.offset) {
    throw ErrorAt(end.at, "the archive's central directory runs past the end of the file");
  }
  return end;
}

// Fills from the zip64 extra field those of the entry's sizes and offset that its record marks;
// false where the field lacks one of them.
bool TakeZip64Fields(std::string_view extra, bool size, bool compressed_size, bool offset, ZipEntry& entry) {
  if (!size && !compressed_size && !offset) return true;
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    const std::size_t length = Le16(extra, at + 2);
    if (at + 4 + length > extra.size()) break;
    if (Le16(extra, at) == zip::kZip64Extra) {
      const std::string_view fields = extra.substr(at + 4, length);
      std::size_t next = 0;
      auto take = [&](bool marked, std::uint64_t& value) {
        if (!marked) return true;
        if (next + 8 > fields.size()) return false;
        value = Le64(fields, next);
        next += 8;
        return true;
      };
      return take(size, entry.size) && take(compressed_size, entry.compressed_size) &&
             take(offset, entry.local_header);
    }
    at += 4 + length;
  }
  return false;
}

TableError DamagedDirectory(std::uint64_t at) {
  return ErrorAt(at, "the archive's central directory is damaged: a record is cut off or out of place");
}

char FoldedAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameZipName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return FoldedAscii(x) == FoldedAscii(y); });
}

}  // namespace

namespace zip {

std::string PartName(std::string_view name) {
  std::u16string ignored;
  // A character cut off at the end is no fault to the decoder, which expects more.
  const calc::Decoded decoded = calc::DecodeUtf8(name, ignored);
  const bool utf8 = !decoded.invalid && decoded.consumed == name.size();
  std::string shown = "the part ";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !utf8) ? '?' : c;
  }
  return shown;
}

LocalHeader ReadLocalHeader(ByteSource& source, const ZipEntry& entry) {
  std::string header;
  source.ReadAt(entry.local_header, kLocalSize, header);
  if (header.size() < kLocalSize || Le32(header, 0) != kLocalSignature) {
    throw ErrorAt(entry.local_header,
                  PartName(entry.name) + " has no local header where the archive's directory places it");
  }
  const std::size_t name_length = Le16(header, 26);
  const std::size_t extra_length = Le16(header, 28);
  LocalHeader local;
  local.flags = Le16(header, 6);
  local.data_offset = entry.local_header + kLocalSize + name_length + extra_length;
  const std::uint64_t file_size = source.Size();
  if (local.data_offset > file_size || entry.compressed_size > file_size - local.data_offset) {
    throw ErrorAt(entry.local_header, PartName(entry.name) + " runs past the end of the file");
  }
  std::string extra;
  source.ReadAt(entry.local_header + kLocalSize + name_length, extra_length, extra);
  for (std::size_t at = 0; at + 4 <= extra.size(); at += 4 + Le16(extra, at + 2)) {
    if (Le16(extra, at) == kZip64Extra) local.zip64 = true;
  }
  return local;
}

}  // namespace zip

ZipArchive::ZipArchive(ByteSource& source) : source_(source) {
  const std::uint64_t file_size = source.Size();
  const DirectoryEnd end = FindDirectoryEnd(source, file_size);
  Stretches directory(source, end.offset, end.offset + end.size);
  // A damaged end may claim millions of records: no more room is taken before they are read.
  entries_.reserve(
      static_cast<std::size_t>(std::min<std::uint64_t>({end.records, end.size / zip::kCentralSize, 4096})));
  while (directory.Offset() < end.offset + end.size) {
    const std::uint64_t record_at = directory.Offset();
    const std::string_view record = directory.Next(zip::kCentralSize);
    if (record.size() < zip::kCentralSize || Le32(record, 0) != zip::kCentralSignature) {
      throw DamagedDirectory(record_at);
    }
    ZipEntry entry;
    entry.flags = Le16(record, 8);
    entry.method = Le16(record, 10);
    entry.modified_time = Le16(record, 12);
    entry.modified_date = Le16(record, 14);
    entry.crc = Le32(record, 16);
    entry.compressed_size = Le32(record, 20);
    entry.size = Le32(record, 24);
    entry.local_header = Le32(record, 42);
    const std::size_t name_length = Le16(record, 28);
    const std::size_t extra_length = Le16(record, 30);
    const std::size_t variable_length = name_length + extra_length + Le16(record, 32);
    const std::string_view variable = directory.Next(variable_length);
    if (variable.size() < variable_length) throw DamagedDirectory(record_at);
    entry.name.assign(variable.substr(0, name_length));
    if (!TakeZip64Fields(variable.substr(name_length, extra_length), entry.size == zip::kMarker32,
                         entry.compressed_size == zip::kMarker32, entry.local_header == zip::kMarker32,
                         entry)) {
      throw ErrorAt(record_at,
                    "the directory record of " + PartName(entry.name) + " lacks the zip64 sizes it marks");
    }
    if (entry.local_header > file_size || entry.compressed_size > file_size - entry.local_header ||
        file_size - entry.local_header - entry.compressed_size < zip::kLocalSize) {
      throw ErrorAt(record_at, PartName(entry.name) + " runs past the end of the file");
    }
    entries_.push_back(std::move(entry));
  }
  // Writers that know no zip64 write the number of more than 65,535 records cut to 16 bits.
  const bool counted =
      entries_.size() == end.records || (!end.zip64 && (entries_.size() & 0xFFFF) == end.records);
  if (!counted) {
    throw ErrorAt(end.at, "the archive's central directory holds " + std::to_string(entries_.size()) +
                              " records where its end states " + std::to_string(end.records));
  }
}

const ZipEntry* ZipArchive::Find(std::string_view name) const {
  for (const ZipEntry& entry : entries_) {
    if (SameZipName(entry.name, name)) return &entry;
  }
  return nullptr;
}

std::uint64_t ZipArchive::DataOffset(const ZipEntry& entry) const {
  return zip::ReadLocalHeader(source_, entry).data_offset;
}

}  // namespace tables
