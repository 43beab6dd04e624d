#include <algorithm>
#include <stdexcept>

#include "tables/crc32.h"
#include "tables/table_error.h"
#include "tables/zip_archive.h"
#include "tables/zip_layout.h"

namespace tables {

namespace {

using zip::Le32;
using zip::Le64;
using zip::PutLe16;
using zip::PutLe32;
using zip::PutLe64;

constexpr std::size_t kStretch = 64 * 1024;
// A zip64 extra field in a new part's local header: both sizes, zero until the descriptor.
constexpr std::uint16_t kLocalZip64Length = 16;

std::uint32_t Field32(std::uint64_t value) {
  return value >= zip::kMarker32 ? zip::kMarker32 : static_cast<std::uint32_t>(value);
}

std::uint16_t Field16(std::uint64_t value) {
  return value >= zip::kMarker16 ? zip::kMarker16 : static_cast<std::uint16_t>(value);
}

// The length of the descriptor after a part's data: with or without its signature, its sizes in
// 4 bytes or in 8 (zip64), told by which reading holds the CRC and sizes of the part's directory
// record; the form its local header names is tried first.
std::size_t DescriptorLength(ByteSource& source, std::uint64_t at, const ZipEntry& entry, bool zip64) {
  std::string bytes;
  source.ReadAt(at, 24, bytes);
  for (const bool with_signature : {true, false}) {
    for (const std::size_t width : {zip64 ? 8u : 4u, zip64 ? 4u : 8u}) {
      const std::size_t crc_at = with_signature ? 4 : 0;
      const std::size_t length = crc_at + 4 + 2 * width;
      if (bytes.size() < length) continue;
      if (with_signature && Le32(bytes, 0) != zip::kDescriptorSignature) continue;
      auto size_at = [&](std::size_t field) {
        return width == 4 ? std::uint64_t{Le32(bytes, field)} : Le64(bytes, field);
      };
      if (Le32(bytes, crc_at) == entry.crc && size_at(crc_at + 4) == entry.compressed_size &&
          size_at(crc_at + 4 + width) == entry.size) {
        return length;
      }
    }
  }
  throw zip::ErrorAt(at,
                     zip::PartName(entry.name) + " has no data descriptor that matches its directory record");
}

}  // namespace

ZipWriter::ZipWriter(ByteSink& sink, Deflater& deflater) : sink_(sink), deflater_(deflater) {}

void ZipWriter::Copy(const ZipArchive& from, const ZipEntry& entry) {
  if (open_ || finished_) throw std::logic_error("ZipWriter::Copy inside a new part or after Finish");
  ByteSource& source = from.Source();
  const zip::LocalHeader local = zip::ReadLocalHeader(source, entry);
  std::uint64_t end = local.data_offset + entry.compressed_size;
  if (local.flags & zip::kFlagDescriptor) end += DescriptorLength(source, end, entry, local.zip64);
  Written written{entry, local.zip64};
  written.entry.local_header = offset_;
  for (std::uint64_t at = entry.local_header; at < end;) {
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(kStretch, end - at));
    const std::size_t before = buffer_.size();
    source.ReadAt(at, size, buffer_);
    const std::size_t read = buffer_.size() - before;
    if (read < size) {
      buffer_.resize(before);
      throw zip::ErrorAt(at + read, zip::PartName(entry.name) + " runs past the end of the file");
    }
    at += read;
    offset_ += read;
    FlushIfFull();
  }
  written_.push_back(std::move(written));
}

void ZipWriter::Begin(std::string_view name, const ZipEntry& like, bool may_pass_4_gib) {
  if (open_ || finished_) throw std::logic_error("ZipWriter::Begin inside a new part or after Finish");
  if (name.size() > 0xFFFF) throw std::invalid_argument("a zip entry's name is longer than 65,535 bytes");
  part_ = Written{};
  part_.entry.name = name;
  part_.entry.method = 8;
  part_.entry.flags = zip::kFlagDescriptor | zip::kFlagUtf8;
  part_.entry.modified_time = like.modified_time;
  part_.entry.modified_date = like.modified_date;
  part_.entry.local_header = offset_;
  part_.zip64_local = may_pass_4_gib;
  std::string header;
  PutLe32(header, zip::kLocalSignature);
  PutLe16(header, may_pass_4_gib ? zip::kVersionZip64 : zip::kVersionDeflate);
  PutLe16(header, part_.entry.flags);
  PutLe16(header, part_.entry.method);
  PutLe16(header, like.modified_time);
  PutLe16(header, like.modified_date);
  PutLe32(header, 0);  // the CRC and sizes follow the data
  PutLe32(header, may_pass_4_gib ? zip::kMarker32 : 0);
  PutLe32(header, may_pass_4_gib ? zip::kMarker32 : 0);
  PutLe16(header, static_cast<std::uint16_t>(name.size()));
  PutLe16(header, may_pass_4_gib ? 4 + kLocalZip64Length : 0);
  header += name;
  if (may_pass_4_gib) {
    PutLe16(header, zip::kZip64Extra);
    PutLe16(header, kLocalZip64Length);
    PutLe64(header, 0);
    PutLe64(header, 0);
  }
  Put(header);
  part_data_ = offset_;
  deflater_.Reset();
  own_bytes_ = false;
  open_ = true;
}

void ZipWriter::Write(std::string_view bytes) {
  if (!open_) throw std::logic_error("ZipWriter::Write outside a new part");
  // A stretch at a time, so that the deflated bytes held stay few whatever the caller hands in.
  for (std::size_t at = 0; at < bytes.size(); at += kStretch) {
    const std::string_view stretch = bytes.substr(at, kStretch);
    part_.entry.crc = Crc32(stretch, part_.entry.crc);
    part_.entry.size += stretch.size();
    deflated_.clear();
    deflater_.Deflate(stretch, false, deflated_);
    Put(deflated_);
    own_bytes_ = true;
  }
}

void ZipWriter::WriteDeflated(std::string_view deflated, std::uint32_t crc, std::uint64_t size) {
  if (!open_) throw std::logic_error("ZipWriter::WriteDeflated outside a new part");
  if (own_bytes_) {
    deflated_.clear();
    deflater_.Flush(deflated_);
    Put(deflated_);
    deflater_.Reset();
    own_bytes_ = false;
  }
  part_.entry.crc = Crc32Combine(part_.entry.crc, crc, size);
  part_.entry.size += size;
  Put(deflated);
}

void ZipWriter::End() {
  if (!open_) throw std::logic_error("ZipWriter::End outside a new part");
  deflated_.clear();
  deflater_.Deflate({}, true, deflated_);
  Put(deflated_);
  ZipEntry& entry = part_.entry;
  entry.compressed_size = offset_ - part_data_;
  const bool wide =
      part_.zip64_local || entry.size >= zip::kMarker32 || entry.compressed_size >= zip::kMarker32;
  std::string descriptor;
  PutLe32(descriptor, zip::kDescriptorSignature);
  PutLe32(descriptor, entry.crc);
  if (wide) {
    PutLe64(descriptor, entry.compressed_size);
    PutLe64(descriptor, entry.size);
  } else {
    PutLe32(descriptor, static_cast<std::uint32_t>(entry.compressed_size));
    PutLe32(descriptor, static_cast<std::uint32_t>(entry.size));
  }
  Put(descriptor);
  written_.push_back(std::move(part_));
  open_ = false;
}

void ZipWriter::Finish(const std::vector<std::string>& order) {
  if (open_ || finished_) throw std::logic_error("ZipWriter::Finish inside a new part or after Finish");
  // The records by name, each name's in the order written, so that a name given twice takes
  // its records in turn.
  std::vector<std::size_t> by_name(written_.size());
  for (std::size_t i = 0; i < by_name.size(); ++i) by_name[i] = i;
  auto name_of = [&](std::size_t i) -> const std::string& { return written_[i].entry.name; };
  std::stable_sort(by_name.begin(), by_name.end(),
                   [&](std::size_t a, std::size_t b) { return name_of(a) < name_of(b); });
  std::vector<bool> placed(written_.size(), false);
  std::vector<std::size_t> sequence;
  sequence.reserve(written_.size());
  for (const std::string& name : order) {
    auto first =
        std::lower_bound(by_name.begin(), by_name.end(), name,
                         [&](std::size_t i, const std::string& sought) { return name_of(i) < sought; });
    for (; first != by_name.end() && name_of(*first) == name; ++first) {
      if (placed[*first]) continue;
      placed[*first] = true;
      sequence.push_back(*first);
      break;
    }
  }
  for (std::size_t i = 0; i < written_.size(); ++i) {
    if (!placed[i]) sequence.push_back(i);
  }

  const std::uint64_t directory_at = offset_;
  std::string record;
  for (const std::size_t i : sequence) {
    const ZipEntry& entry = written_[i].entry;
    const bool wide_size = entry.size >= zip::kMarker32;
    const bool wide_compressed = entry.compressed_size >= zip::kMarker32;
    const bool wide_offset = entry.local_header >= zip::kMarker32;
    const std::uint16_t extra_length =
        static_cast<std::uint16_t>(8 * (wide_size + wide_compressed + wide_offset));
    const bool zip64 = written_[i].zip64_local || extra_length > 0;
    const std::uint16_t version = zip64 ? zip::kVersionZip64 : zip::kVersionDeflate;
    record.clear();
    PutLe32(record, zip::kCentralSignature);
    PutLe16(record, version);  // made by: MS-DOS (no file attributes), this version
    PutLe16(record, version);
    PutLe16(record, entry.flags);
    PutLe16(record, entry.method);
    PutLe16(record, entry.modified_time);
    PutLe16(record, entry.modified_date);
    PutLe32(record, entry.crc);
    PutLe32(record, Field32(entry.compressed_size));
    PutLe32(record, Field32(entry.size));
    PutLe16(record, static_cast<std::uint16_t>(entry.name.size()));
    PutLe16(record, extra_length > 0 ? 4 + extra_length : 0);
    PutLe16(record, 0);  // comment
    PutLe16(record, 0);  // disk
    PutLe16(record, 0);  // internal attributes
    PutLe32(record, 0);  // external attributes
    PutLe32(record, Field32(entry.local_header));
    record += entry.name;
    if (extra_length > 0) {
      PutLe16(record, zip::kZip64Extra);
      PutLe16(record, extra_length);
      if (wide_size) PutLe64(record, entry.size);
      if (wide_compressed) PutLe64(record, entry.compressed_size);
      if (wide_offset) PutLe64(record, entry.local_header);
    }
    Put(record);
  }
  const std::uint64_t directory_size = offset_ - directory_at;
  const std::uint64_t records = written_.size();

  std::string end;
  if (records >= zip::kMarker16 || directory_size >= zip::kMarker32 || directory_at >= zip::kMarker32) {
    const std::uint64_t zip64_end_at = offset_;
    PutLe32(end, zip::kZip64EndSignature);
    PutLe64(end, zip::kZip64EndSize - 12);  // what follows this field
    PutLe16(end, zip::kVersionZip64);
    PutLe16(end, zip::kVersionZip64);
    PutLe32(end, 0);  // this disk
    PutLe32(end, 0);  // the directory's disk
    PutLe64(end, records);
    PutLe64(end, records);
    PutLe64(end, directory_size);
    PutLe64(end, directory_at);
    PutLe32(end, zip::kZip64LocatorSignature);
    PutLe32(end, 0);
    PutLe64(end, zip64_end_at);
    PutLe32(end, 1);  // disks
  }
  PutLe32(end, zip::kEndSignature);
  PutLe16(end, 0);
  PutLe16(end, 0);
  PutLe16(end, Field16(records));
  PutLe16(end, Field16(records));
  PutLe32(end, Field32(directory_size));
  PutLe32(end, Field32(directory_at));
  PutLe16(end, 0);  // comment
  Put(end);
  Flush();
  finished_ = true;
}

void ZipWriter::Put(std::string_view bytes) {
  buffer_.append(bytes);
  offset_ += bytes.size();
  FlushIfFull();
}

void ZipWriter::FlushIfFull() {
  if (buffer_.size() >= kStretch) Flush();
}

void ZipWriter::Flush() {
  if (buffer_.empty()) return;
  sink_.Write(buffer_);
  buffer_.clear();
}

}  // namespace tables
