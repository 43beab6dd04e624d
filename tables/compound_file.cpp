#include <algorithm>
#include <vector>

#include "tables/file_kind.h"
#include "tables/table_error.h"
#include "tables/zip_layout.h"

namespace tables {

namespace {

using zip::Le16;
using zip::Le32;

constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kEntrySize = 128;
constexpr std::size_t kHeaderFatSectors = 109;     // named in the header itself
constexpr std::uint32_t kLastSector = 0xFFFFFFFA;  // the highest that is a sector, not a mark
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

enum class EntryType : std::uint8_t { kUnused = 0, kStorage = 1, kStream = 2, kRoot = 5 };

// What of an entry's name matters here.
enum class Named : std::uint8_t { kOther, kWorkbook, kEncryptionInfo, kEncryptedPackage };

struct Entry {
  Named named = Named::kOther;
  std::uint8_t type = 0;
  std::uint32_t left = kNoEntry, right = kNoEntry, child = kNoEntry;
};

TableError Damaged(std::uint64_t at, const std::string& what) {
  return zip::ErrorAt(at, "the compound file is damaged: " + what);
}

// The name in UTF-16LE, its length in bytes with its terminating zero.
Named NameOf(std::string_view entry) {
  const std::size_t length = Le16(entry, 0x40);
  if (length < 2 || length > 64 || length % 2 != 0) return Named::kOther;
  std::string ascii;
  for (std::size_t at = 0; at + 2 < length; at += 2) {
    const std::uint16_t unit = Le16(entry, at);
    if (unit >= 0x80) return Named::kOther;
    ascii += static_cast<char>(unit >= 'A' && unit <= 'Z' ? unit - 'A' + 'a' : unit);
  }
  if (ascii == "workbook" || ascii == "book") return Named::kWorkbook;
  if (ascii == "encryptioninfo") return Named::kEncryptionInfo;
  if (ascii == "encryptedpackage") return Named::kEncryptedPackage;
  return Named::kOther;
}

class CompoundFile {
 public:
  explicit CompoundFile(ByteSource& source) : source_(source), size_(source.Size()) {
    source_.ReadAt(0, kHeaderSize, header_);
    if (header_.size() < kHeaderSize) throw Damaged(0, "it ends inside its header");
    if (Le16(header_, 0x1C) != 0xFFFE) throw Damaged(0x1C, "its header names no byte order");
    const std::uint16_t shift = Le16(header_, 0x1E);
    if (shift != 9 && shift != 12) throw Damaged(0x1E, "its sectors are neither 512 nor 4096 bytes");
    sector_size_ = std::size_t{1} << shift;
    // Sector n stands at (n + 1) sectors from the start, after the header's own; a last sector
    // cut off counts.
    sectors_ = size_ <= sector_size_ ? 0 : (size_ - sector_size_ + sector_size_ - 1) / sector_size_;
    ReadFatSectors();
  }

  std::vector<Entry> Directory() {
    std::vector<Entry> entries;
    std::uint32_t sector = Le32(header_, 0x30);
    // A chain without a loop has no more links than the file has sectors.
    for (std::uint64_t steps = 1; sector != kEndOfChain; ++steps) {
      const std::string bytes = Sector(sector, 0x30);
      if (steps > sectors_) throw Damaged(0x30, "the chain of its directory's sectors loops");
      for (std::size_t at = 0; at + kEntrySize <= bytes.size(); at += kEntrySize) {
        const std::string_view entry = std::string_view(bytes).substr(at, kEntrySize);
        entries.push_back(Entry{NameOf(entry), static_cast<std::uint8_t>(entry[0x42]), Le32(entry, 0x44),
                                Le32(entry, 0x48), Le32(entry, 0x4C)});
      }
      sector = Next(sector);
    }
    return entries;
  }

 private:
  // The FAT's sectors: the first 109 named in the header, the rest in the chain of DIFAT
  // sectors, each of which names as many as it holds but its last field, the next one's number.
  void ReadFatSectors() {
    const std::uint32_t count = Le32(header_, 0x2C);
    if (count > sectors_) throw Damaged(0x2C, "it names more sectors of its table than it has");
    for (std::size_t i = 0; i < kHeaderFatSectors && fat_sectors_.size() < count; ++i)
      fat_sectors_.push_back(Le32(header_, 0x4C + 4 * i));
    std::uint32_t sector = Le32(header_, 0x44);
    for (std::uint64_t steps = 1; fat_sectors_.size() < count; ++steps) {
      if (sector == kEndOfChain || sector == kFreeSector)
        throw Damaged(0x44, "its table of sectors is cut off");
      const std::string bytes = Sector(sector, 0x44);
      if (steps > sectors_) throw Damaged(0x44, "the chain of its table's sectors loops");
      const std::size_t fields = sector_size_ / 4;
      for (std::size_t i = 0; i + 1 < fields && fat_sectors_.size() < count; ++i)
        fat_sectors_.push_back(Le32(bytes, 4 * i));
      sector = Le32(bytes, 4 * (fields - 1));
    }
  }

  // The sector after this one in its chain.
  std::uint32_t Next(std::uint32_t sector) {
    const std::size_t per_sector = sector_size_ / 4;
    const std::size_t index = sector / per_sector;
    if (index >= fat_sectors_.size())
      throw Damaged(SectorOffset(sector), "a chain leaves its table of sectors");
    if (index != cached_index_) {
      cached_ = Sector(fat_sectors_[index], 0x4C);
      cached_index_ = index;
    }
    return Le32(cached_, 4 * (sector % per_sector));
  }

  std::uint64_t SectorOffset(std::uint32_t sector) const {
    return (std::uint64_t{sector} + 1) * sector_size_;
  }

  // A sector's bytes; a last one cut off is filled with zeros. named_at: the field that led here.
  std::string Sector(std::uint32_t sector, std::uint64_t named_at) {
    if (sector > kLastSector || sector >= sectors_)
      throw Damaged(named_at, "a chain of sectors leaves the file");
    std::string bytes;
    source_.ReadAt(SectorOffset(sector), sector_size_, bytes);
    if (bytes.empty()) throw Damaged(named_at, "a chain of sectors leaves the file");
    bytes.resize(sector_size_, '\0');
    return bytes;
  }

  ByteSource& source_;
  std::uint64_t size_;
  std::string header_;
  std::size_t sector_size_ = 0;
  std::uint64_t sectors_ = 0;
  std::vector<std::uint32_t> fat_sectors_;
  std::string cached_;  // the FAT sector last read
  std::size_t cached_index_ = static_cast<std::size_t>(-1);
};

}  // namespace

CompoundKind KindOfCompoundFile(ByteSource& source) {
  CompoundFile file(source);
  const std::vector<Entry> entries = file.Directory();
  if (entries.empty() || entries[0].type != static_cast<std::uint8_t>(EntryType::kRoot)) {
    throw Damaged(0x30, "its directory has no root");
  }
  // The streams at the top: the tree of the root's children, each visited once.
  bool workbook = false, encryption_info = false, encrypted_package = false;
  std::vector<bool> visited(entries.size(), false);
  std::vector<std::uint32_t> pending{entries[0].child};
  while (!pending.empty()) {
    const std::uint32_t id = pending.back();
    pending.pop_back();
    if (id == kNoEntry) continue;
    if (id >= entries.size() || visited[id])
      throw Damaged(0x30, "the tree of its directory loops or leaves it");
    visited[id] = true;
    const Entry& entry = entries[id];
    if (entry.type == static_cast<std::uint8_t>(EntryType::kStream)) {
      workbook = workbook || entry.named == Named::kWorkbook;
      encryption_info = encryption_info || entry.named == Named::kEncryptionInfo;
      encrypted_package = encrypted_package || entry.named == Named::kEncryptedPackage;
    }
    pending.push_back(entry.left);
    pending.push_back(entry.right);
  }
  if (encryption_info && encrypted_package) return CompoundKind::kEncryptedWorkbook;
  if (workbook) return CompoundKind::kBinaryWorkbook;
  return CompoundKind::kOther;
}

}  // namespace tables
