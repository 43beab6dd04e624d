#include <algorithm>

#include "tables/crc32.h"
#include "tables/table_error.h"
#include "tables/zip_archive.h"
#include "tables/zip_layout.h"

namespace tables {

namespace {

// Compressed bytes are read in stretches of this size, however large the part.
constexpr std::size_t kStretch = 64 * 1024;

}  // namespace

ZipEntryReader::ZipEntryReader(const ZipArchive& archive, const ZipEntry& entry, Inflater& inflater)
    : source_(archive.Source()), entry_(entry), inflater_(inflater) {
  if (entry_.encrypted()) Fail("is encrypted, which is not read");
  if (entry_.method != 0 && entry_.method != 8) {
    Fail("is compressed by method " + std::to_string(entry_.method) +
         ", which is not read: only stored and deflated parts are");
  }
  if (entry_.method == 0 && entry_.compressed_size != entry_.size) {
    Fail("is stored, yet its directory states " + std::to_string(entry_.compressed_size) +
         " bytes stored for " + std::to_string(entry_.size));
  }
  data_offset_ = archive.DataOffset(entry_);
  if (entry_.method == 8) inflater_.Reset();
}

bool ZipEntryReader::Read(std::size_t room, std::string& out) {
  if (ended_) return false;
  room = std::max<std::size_t>(room, 1);
  const std::size_t start = out.size();
  if (entry_.method == 0) {
    ReadStored(room, out);
  } else {
    while (out.size() == start && !stream_ended_) Inflate(room, out);
    // At its stated size the stream should end: a part that goes on fails now, before its last
    // bytes are handed out as if it were whole.
    while (given_ == entry_.size && !stream_ended_) Inflate(1, out);
    if (stream_ended_ && given_ < entry_.size) {
      Fail("ends after " + std::to_string(given_) + " bytes, short of the " + std::to_string(entry_.size) +
           " its directory states");
    }
  }
  if (given_ == entry_.size && (entry_.method == 0 || stream_ended_)) {
    CheckEnd();
    ended_ = true;
  }
  return out.size() > start;
}

void ZipEntryReader::ReadStored(std::size_t room, std::string& out) {
  const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(room, entry_.size - given_));
  const std::size_t start = out.size();
  source_.ReadAt(data_offset_ + given_, size, out);
  if (out.size() - start < size) Fail("runs past the end of the file");
  Count(std::string_view(out).substr(start));
}

void ZipEntryReader::Inflate(std::size_t room, std::string& out) {
  if (input_at_ == input_.size() && read_ < entry_.compressed_size) {
    const std::size_t size =
        static_cast<std::size_t>(std::min<std::uint64_t>(kStretch, entry_.compressed_size - read_));
    input_.clear();
    input_at_ = 0;
    source_.ReadAt(data_offset_ + read_, size, input_);
    if (input_.size() < size) Fail("runs past the end of the file");
    read_ += size;
  }
  // One byte beyond what the directory leaves shows a part that inflates to more.
  const std::size_t allowed =
      static_cast<std::size_t>(std::min<std::uint64_t>(room, entry_.size - given_ + 1));
  const std::size_t start = out.size();
  Inflater::Step step;
  try {
    step = inflater_.Inflate(std::string_view(input_).substr(input_at_), allowed, out);
  } catch (const TableError& error) {
    throw zip::ErrorAt(data_offset_ + read_ - input_.size() + input_at_,
                       zip::PartName(entry_.name) + ": " + error.what());
  }
  input_at_ += step.consumed;
  Count(std::string_view(out).substr(start));
  stream_ended_ = step.ended;
  if (step.ended || step.consumed > 0 || out.size() > start) return;
  if (input_at_ == input_.size() && read_ == entry_.compressed_size) {
    Fail("is cut off inside its deflated data");
  }
  Fail("is damaged: its deflated data goes no further");
}

void ZipEntryReader::Count(std::string_view bytes) {
  if (bytes.size() > entry_.size - given_) {
    Fail("inflates to more than the " + std::to_string(entry_.size) + " bytes its directory states");
  }
  given_ += bytes.size();
  crc_ = Crc32(bytes, crc_);
}

void ZipEntryReader::CheckEnd() const {
  if (crc_ != entry_.crc) {
    Fail("is damaged: its CRC-32 is 0x" + Hex(crc_, 8) + " where its directory states 0x" +
         Hex(entry_.crc, 8));
  }
}

void ZipEntryReader::Fail(const std::string& what) const {
  throw zip::ErrorAt(data_offset_ != 0 ? data_offset_ : entry_.local_header,
                     zip::PartName(entry_.name) + " " + what);
}

std::string ReadWholeEntry(const ZipArchive& archive, const ZipEntry& entry, Inflater& inflater,
                           std::uint64_t limit) {
  if (entry.size > limit) {
    throw zip::ErrorAt(entry.local_header, zip::PartName(entry.name) + " holds " +
                                               std::to_string(entry.size) + " bytes, more than the " +
                                               std::to_string(limit) + " that are read into memory");
  }
  ZipEntryReader reader(archive, entry, inflater);
  // Room for all of it up to a point: a damaged directory's size is no reason to take memory.
  constexpr std::uint64_t kMostReserved = 4 << 20;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(std::min(entry.size, kMostReserved)));
  while (reader.Read(kStretch, bytes)) {
  }
  return bytes;
}

}  // namespace tables
