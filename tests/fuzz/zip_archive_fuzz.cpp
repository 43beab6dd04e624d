// A zip archive's directory read from any bytes, and each part streamed out through zlib in
// rooms the input chooses; where the bytes start as a compound file, its directory read too. Each
// gives its result or a table error (its message UTF-8), never anything else; no Read gives more
// than its room, nor a part more than its directory states, and a part read to its end gives all
// of it. Every part the writer copies into a new archive reads from that archive as it read
// from the first: the same bytes, or the same refusal.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calc/unicode_text.h"
#include "cli/zlib_compression.h"
#include "fuzz_support.h"
#include "tables/byte_source.h"
#include "tables/file_kind.h"
#include "tables/table_error.h"
#include "tables/zip_archive.h"

namespace {

// The work one input may ask for, so that a small archive whose parts all inflate a stretch a
// thousandfold in rooms of a byte stays a short run.
constexpr std::size_t kMostReads = 100000;

void CheckMessage(const tables::TableError& error) {
  const std::string_view message = error.what();
  std::u16string ignored;
  const calc::Decoded decoded = calc::DecodeUtf8(message, ignored);
  FUZZ_CHECK(!message.empty(), "an empty message");
  FUZZ_CHECK(!decoded.invalid && decoded.consumed == message.size(),
             "a message that is no UTF-8: " + std::string(message));
}

// The part's bytes, or "refused: " and the message without its place.
std::string ReadPart(const tables::ZipArchive& archive, const tables::ZipEntry& entry,
                     tables::Inflater& inflater, std::size_t room, std::size_t& reads) {
  std::string bytes;
  try {
    tables::ZipEntryReader reader(archive, entry, inflater);
    while (true) {
      if (++reads > kMostReads) return "too much work";
      const std::size_t before = bytes.size();
      const bool more = reader.Read(room, bytes);
      FUZZ_CHECK(bytes.size() - before <= room, "a Read beyond its room of " + std::to_string(room));
      FUZZ_CHECK(bytes.size() <= entry.size, "more than the " + std::to_string(entry.size) + " bytes stated");
      if (!more) break;
      FUZZ_CHECK(bytes.size() > before, "a Read that gave nothing and is not the end");
    }
  } catch (const tables::TableError& error) {
    CheckMessage(error);
    return std::string("refused: ") + error.what();
  }
  FUZZ_CHECK(bytes.size() == entry.size, "a part that ended short of its size without a refusal");
  return bytes;
}

class StringSink final : public tables::ByteSink {
 public:
  void Write(std::string_view bytes) override { this->bytes.append(bytes); }
  std::string bytes;
};

}  // namespace

FUZZ_TARGET(choices) {
  const std::uint8_t room_choice = choices.Byte();
  const std::size_t room = room_choice < 128 ? 1 + room_choice : std::size_t{1} << (room_choice % 18);
  std::string bytes;
  while (!choices.Empty()) bytes += static_cast<char>(choices.Byte());

  tables::MemorySource source(bytes);
  if (tables::KindOfFile(bytes) == tables::FileKind::kCompoundFile) {
    try {
      tables::KindOfCompoundFile(source);
    } catch (const tables::TableError& error) {
      CheckMessage(error);
    }
  }

  std::unique_ptr<tables::ZipArchive> archive;
  try {
    archive = std::make_unique<tables::ZipArchive>(source);
  } catch (const tables::TableError& error) {
    CheckMessage(error);
    return;
  }
  const tables::Compression zlib = cli::ZlibCompression();
  const auto inflater = zlib.inflater();
  const auto deflater = zlib.deflater();
  std::size_t reads = 0;
  StringSink sink;
  tables::ZipWriter writer(sink, *deflater);
  std::vector<std::string> read;
  std::vector<tables::ZipEntry> copied;
  for (const tables::ZipEntry& entry : archive->Entries()) {
    const std::string part = ReadPart(*archive, entry, *inflater, room, reads);
    try {
      writer.Copy(*archive, entry);
    } catch (const tables::TableError& error) {
      CheckMessage(error);
      continue;
    }
    read.push_back(part);
    copied.push_back(entry);
  }
  writer.Finish({});

  tables::MemorySource copy_source(sink.bytes);
  std::unique_ptr<tables::ZipArchive> copy;
  try {
    copy = std::make_unique<tables::ZipArchive>(copy_source);
  } catch (const tables::TableError& error) {
    FUZZ_CHECK(false, std::string("the copy is refused: ") + error.what());
  }
  FUZZ_CHECK(copy->Entries().size() == copied.size(), "the copy has other entries");
  for (std::size_t i = 0; i < copied.size(); ++i) {
    const tables::ZipEntry& entry = copy->Entries()[i];
    FUZZ_CHECK(entry.name == copied[i].name && entry.crc == copied[i].crc && entry.size == copied[i].size &&
                   entry.compressed_size == copied[i].compressed_size && entry.method == copied[i].method &&
                   entry.flags == copied[i].flags,
               "the copy of " + copied[i].name + " has other fields");
    const std::string again = ReadPart(*copy, entry, *inflater, room, reads);
    if (read[i] == "too much work" || again == "too much work") return;
    // A refusal's message names no place: the same whatever the part's offset.
    FUZZ_CHECK(again == read[i], "the copy of " + copied[i].name + " reads otherwise: '" +
                                     again.substr(0, 200) + "' for '" + read[i].substr(0, 200) + "'");
  }
}
