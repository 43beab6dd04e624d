#pragma once

// The zip container a workbook is: its central directory read from the end of the file (zip64
// too), each part streamed out of it, stored or deflated, its CRC-32 and size checked at its
// end; and a new archive written in order, the parts that stay copied as their bytes stood.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/byte_source.h"
#include "tables/compression.h"
#include "tables/file_kind.h"

namespace tables {

struct ZipEntry {
  std::string name;          // as the directory has it, UTF-8
  std::uint16_t method = 0;  // 0 stored, 8 deflated; any other is refused when read
  std::uint16_t flags = 0;
  std::uint16_t modified_time = 0, modified_date = 0;  // MS-DOS
  std::uint32_t crc = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;
  std::uint64_t local_header = 0;  // offset of its local header
  bool encrypted() const { return (flags & 1) != 0; }
};

class ZipArchive {
 public:
  // Reads the directory. Throws TableError for a file that is no zip archive or whose directory
  // is damaged.
  explicit ZipArchive(ByteSource& source);
  const std::vector<ZipEntry>& Entries() const { return entries_; }
  // The entry of that name, compared as zip names are (ASCII case folded); null for none.
  const ZipEntry* Find(std::string_view name) const;
  // Where the entry's data starts, after its local header. Throws TableError.
  std::uint64_t DataOffset(const ZipEntry& entry) const;
  ByteSource& Source() const { return source_; }

 private:
  ByteSource& source_;
  std::vector<ZipEntry> entries_;
};

// One part's bytes, a stretch at a time. Refuses a part that inflates to more than its
// directory says, and checks its CRC-32 and size at its end.
class ZipEntryReader {
 public:
  // Throws TableError for a method other than stored or deflated, or an encrypted entry.
  ZipEntryReader(const ZipArchive& archive, const ZipEntry& entry, Inflater& inflater);
  // Appends at most room bytes (room > 0) of the part to out; false once the part has ended and
  // been checked. Throws TableError naming the part.
  // The check runs as the last bytes come, so that a damaged part fails before they are handed
  // out: Read never returns a damaged part's end.
  bool Read(std::size_t room, std::string& out);

 private:
  void ReadStored(std::size_t room, std::string& out);
  // Inflates at most room bytes, reading compressed bytes as the inflater takes them.
  void Inflate(std::size_t room, std::string& out);
  // The CRC and count of bytes the part gave; refuses more than its directory states.
  void Count(std::string_view bytes);
  void CheckEnd() const;
  [[noreturn]] void Fail(const std::string& what) const;

  ByteSource& source_;
  ZipEntry entry_;
  Inflater& inflater_;
  std::uint64_t data_offset_ = 0;
  std::uint64_t read_ = 0;  // of the compressed bytes
  std::string input_;       // a stretch of them, from input_at_ not yet inflated
  std::size_t input_at_ = 0;
  std::uint64_t given_ = 0;  // of the part's bytes
  std::uint32_t crc_ = 0;
  bool stream_ended_ = false;
  bool ended_ = false;
};

// A whole part, for those held in memory (the workbook, its relationships, its shared strings):
// refused where its directory says it is larger than limit.
std::string ReadWholeEntry(const ZipArchive& archive, const ZipEntry& entry, Inflater& inflater,
                           std::uint64_t limit);

// A new archive written to a sink in order: parts copied from another archive as their
// compressed bytes stood, and new parts deflated as they are written; then the directory, in the
// order of a list of names (the one the archive read had), zip64 where sizes or offsets need it.
//
// A new part is deflated with a data descriptor after it (its sizes are known only at its end)
// and a UTF-8 name. Its local header has no zip64 extra field unless the caller expects the part
// may pass 4 GiB - 1 bytes: spreadsheets refuse zip64 in the local headers of small parts, while
// with it the format wants 8-byte sizes in the descriptor. A part that passes that size without
// it still gets them, in its descriptor and in its directory record (as other streaming writers
// do), so that the archive holds the right sizes either way.
//
// Writes to the sink in stretches of about 64 KiB. Throws TableError where the archive copied
// from is damaged; calls out of order (Write outside a part, Finish twice) are logic errors.
class ZipWriter {
 public:
  ZipWriter(ByteSink& sink, Deflater& deflater);
  // Copies the entry's local header and data as they stood (its data descriptor too).
  void Copy(const ZipArchive& from, const ZipEntry& entry);
  // A new part under name, dated as like was (its time and date); its bytes through Write.
  void Begin(std::string_view name, const ZipEntry& like, bool may_pass_4_gib = false);
  void Write(std::string_view bytes);
  // Bytes of the part deflated elsewhere, as a stream of their own that referred to nothing
  // before it and ended on a byte boundary with a block that is not the last (Deflater::Flush),
  // with their CRC-32 and length: the part's stream so far is flushed to meet them, and goes on
  // afresh after them.
  void WriteDeflated(std::string_view deflated, std::uint32_t crc, std::uint64_t size);
  void End();
  // The central directory, its records in the order of names (names not among them after), and
  // its end.
  void Finish(const std::vector<std::string>& order);

 private:
  struct Written {
    ZipEntry entry;            // local_header: where it stands in this archive
    bool zip64_local = false;  // its local header has a zip64 extra field
  };

  void Put(std::string_view bytes);
  void FlushIfFull();
  void Flush();

  ByteSink& sink_;
  Deflater& deflater_;
  std::string buffer_;        // written, not yet handed to the sink
  std::uint64_t offset_ = 0;  // of the next byte, in the archive
  std::vector<Written> written_;
  // The part Begin opened.
  bool open_ = false;
  Written part_;
  std::uint64_t part_data_ = 0;  // where its deflated bytes start
  bool own_bytes_ = false;       // the deflater has taken bytes since it last began afresh
  std::string deflated_;
  bool finished_ = false;
};

}  // namespace tables
