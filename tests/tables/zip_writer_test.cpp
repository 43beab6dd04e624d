// Writing a zip archive: new parts deflated as they come, in pieces of any size, read back
// whole with their names, dates, CRCs and sizes; parts copied from archives that Python's zipfile
// and the zip tool wrote, byte for byte from their local header to their data descriptor's end;
// the directory in the order of the names given; more than 65,535 parts and offsets past 4 GiB
// through zip64; the sink given bounded stretches, the first before the part has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cli/zlib_compression.h"
#include "tables/table_error.h"
#include "tables/zip_archive.h"
#include "tests/tables/zip_test_support.h"
#include "tests/test_support.h"

namespace {

using tables::MemorySource;
using tables::ZipArchive;
using tables::ZipEntry;
using tables::ZipWriter;
using zip_test::Part;
using zip_test::StringSink;

struct Codec {
  std::unique_ptr<tables::Inflater> inflater = cli::ZlibCompression().inflater();
  std::unique_ptr<tables::Deflater> deflater = cli::ZlibCompression().deflater();
};

ZipEntry Dated(std::uint16_t time, std::uint16_t date) {
  ZipEntry like;
  like.modified_time = time;
  like.modified_date = date;
  return like;
}

// Parts of every kind of size and content: empty, one byte, XML-like text that deflates well,
// random bytes that do not, and a name outside ASCII.
std::vector<Part> MixedParts(test::SeededRandom& random, int count) {
  std::vector<Part> parts;
  for (int i = 0; i < count; ++i) {
    Part part;
    part.name = "xl/worksheets/sheet" + std::to_string(i) + ".xml";
    switch (i % 5) {
      case 0:
        break;
      case 1:
        part.bytes = std::string(1, static_cast<char>(i));
        break;
      case 2:
        for (std::size_t row = 0; part.bytes.size() < static_cast<std::size_t>(i) * 997; ++row)
          part.bytes += "<row r=\"" + std::to_string(row) + "\"><c><v>" + std::to_string(random() % 100000) +
                        "</v></c></row>";
        break;
      case 3:
        part.bytes.resize(random() % 200000);
        for (char& c : part.bytes) c = static_cast<char>(random());
        break;
      default:
        part.name = "xl/工作表" + std::to_string(i) + ".xml";
        part.bytes = std::string(70000 + i, 'a');
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

// Writes each part through Begin, Write in pieces of random sizes, End.
void WriteParts(ZipWriter& writer, const std::vector<Part>& parts, test::SeededRandom& random) {
  for (const Part& part : parts) {
    writer.Begin(part.name, Dated(0x6283, 0x5822));
    for (std::size_t at = 0; at < part.bytes.size();) {
      const std::size_t piece = 1 + random() % 100000;
      writer.Write(std::string_view(part.bytes).substr(at, piece));
      at += piece;
    }
    writer.End();
  }
}

TEST(ZipWriter, WritesNewPartsThatReadBackAsWritten) {
  test::SeededRandom random(20240102);
  const std::vector<Part> parts = MixedParts(random, 60);
  StringSink sink;
  Codec codec;
  ZipWriter writer(sink, *codec.deflater);
  WriteParts(writer, parts, random);
  writer.Finish({});

  MemorySource source(sink.bytes);
  const ZipArchive archive(source);
  ASSERT_EQ(archive.Entries().size(), parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const ZipEntry& entry = archive.Entries()[i];
    EXPECT_EQ(entry.name, parts[i].name);
    EXPECT_EQ(entry.method, 8);
    EXPECT_EQ(entry.flags, 0x0808) << "a data descriptor and a UTF-8 name";
    EXPECT_EQ(entry.modified_time, 0x6283);
    EXPECT_EQ(entry.modified_date, 0x5822);
    EXPECT_EQ(entry.size, parts[i].bytes.size());
    EXPECT_EQ(entry.crc, zip_test::BitwiseCrc32(parts[i].bytes));
    const std::size_t room = i % 2 == 0 ? 4096 : 1 + i * 31;
    EXPECT_EQ(zip_test::ReadPart(archive, entry, *codec.inflater, room), parts[i].bytes) << entry.name;
  }
}

// Each copied part's bytes from its local header to the next part's: its header, data and
// descriptor, whatever their form (the fixtures' parts follow each other without a gap).
std::vector<std::string> StoredRecords(const std::string& bytes, const ZipArchive& archive) {
  std::vector<std::string> records;
  const auto& entries = archive.Entries();
  const std::size_t directory = zip_test::NthRecord(bytes, "PK\x01\x02", 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t end = i + 1 < entries.size() ? entries[i + 1].local_header : directory;
    records.push_back(bytes.substr(entries[i].local_header, end - entries[i].local_header));
  }
  return records;
}

class FixtureCopy : public testing::TestWithParam<const char*> {};

TEST_P(FixtureCopy, CopiesEachPartByteForByteBesideNewOnes) {
  const std::string original = zip_test::Fixture(GetParam());
  MemorySource source(original);
  const ZipArchive from(source);
  const std::vector<std::string> records = StoredRecords(original, from);
  StringSink sink;
  Codec codec;
  ZipWriter writer(sink, *codec.deflater);
  writer.Begin("first.xml", Dated(1, 2));
  writer.Write("<first/>");
  writer.End();
  for (const ZipEntry& entry : from.Entries()) writer.Copy(from, entry);
  writer.Begin("last.xml", Dated(1, 2));
  writer.Write("<last/>");
  writer.End();
  writer.Finish({});

  MemorySource written_source(sink.bytes);
  const ZipArchive written(written_source);
  ASSERT_EQ(written.Entries().size(), from.Entries().size() + 2);
  const std::vector<std::string> copied = StoredRecords(sink.bytes, written);
  for (std::size_t i = 0; i < from.Entries().size(); ++i) {
    const ZipEntry& original_entry = from.Entries()[i];
    const ZipEntry& entry = written.Entries()[i + 1];
    EXPECT_EQ(copied[i + 1], records[i]) << entry.name << ": not as it stood";
    EXPECT_EQ(entry.name, original_entry.name);
    EXPECT_EQ(entry.flags, original_entry.flags);
    EXPECT_EQ(entry.crc, original_entry.crc);
    EXPECT_EQ(entry.size, original_entry.size);
    EXPECT_EQ(entry.compressed_size, original_entry.compressed_size);
    EXPECT_EQ(zip_test::ReadPart(written, entry, *codec.inflater, 999),
              zip_test::ReadPart(from, original_entry, *codec.inflater, 999));
  }
  EXPECT_EQ(zip_test::ReadPart(written, written.Entries().back(), *codec.inflater, 3), "<last/>");
}

INSTANTIATE_TEST_SUITE_P(Archives, FixtureCopy,
                         testing::Values("stored.zip", "deflated.zip", "descriptor.zip",
                                         "zip64_descriptor.zip", "zip_tool.zip", "zip_tool_streamed.zip"),
                         [](const auto& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

// A descriptor without its signature, which the format allows: 12 bytes after the data.
TEST(ZipWriter, CopiesADescriptorWithoutItsSignature) {
  const std::string data = "stored with a descriptor";
  std::string local = zip_test::LocalRecord("a.txt", data, 8);
  std::string descriptor;
  zip_test::Put32(descriptor, zip_test::BitwiseCrc32(data));
  zip_test::Put32(descriptor, static_cast<std::uint32_t>(data.size()));
  zip_test::Put32(descriptor, static_cast<std::uint32_t>(data.size()));
  const std::string record = local + descriptor;
  const std::string next = zip_test::LocalRecord("b.txt", "next");
  const auto size = static_cast<std::uint32_t>(data.size());
  std::string directory = zip_test::CentralRecord("a.txt", {zip_test::BitwiseCrc32(data), size, size, 0, 8}) +
                          zip_test::CentralRecord("b.txt", {zip_test::BitwiseCrc32("next"), 4, 4,
                                                            static_cast<std::uint32_t>(record.size())});
  const std::string archive = record + next + directory +
                              zip_test::EndRecord(2, static_cast<std::uint32_t>(directory.size()),
                                                  static_cast<std::uint32_t>(record.size() + next.size()));
  MemorySource source(archive);
  const ZipArchive from(source);
  StringSink sink;
  Codec codec;
  ZipWriter writer(sink, *codec.deflater);
  for (const ZipEntry& entry : from.Entries()) writer.Copy(from, entry);
  writer.Finish({});
  EXPECT_EQ(sink.bytes.substr(0, record.size() + next.size()), record + next);
}

// A part of the writer's own bytes and of pieces deflated elsewhere, each a stream of its own
// ended by a flush, in any order: it reads back as all of them in turn, its CRC theirs combined.
class PiecesDeflatedElsewhere : public testing::TestWithParam<std::string> {};

TEST_P(PiecesDeflatedElsewhere, ReadBackInTurnWithTheWritersOwnBytes) {
  test::SeededRandom random(31);
  StringSink sink;
  Codec codec;
  ZipWriter writer(sink, *codec.deflater);
  writer.Begin("xl/worksheets/sheet1.xml", {});
  std::string part;
  const auto elsewhere = cli::ZlibCompression().deflater();
  int n = 0;
  for (const char kind : GetParam()) {
    std::string bytes;
    while (bytes.size() < 30000)
      bytes += "<row r=\"" + std::to_string(++n) + "\"><v>" + std::to_string(random() % 997) + "</v></row>";
    part += bytes;
    if (kind == 'o') {
      writer.Write(bytes);
      continue;
    }
    std::string deflated;
    elsewhere->Reset();
    elsewhere->Deflate(bytes, false, deflated);
    elsewhere->Flush(deflated);
    writer.WriteDeflated(deflated, zip_test::BitwiseCrc32(bytes), bytes.size());
  }
  writer.End();
  writer.Finish({});
  MemorySource source(sink.bytes);
  const ZipArchive archive(source);
  EXPECT_EQ(archive.Entries()[0].crc, zip_test::BitwiseCrc32(part));
  EXPECT_EQ(zip_test::ReadPart(archive, archive.Entries()[0], *codec.inflater, 5000), part);
}

// o: bytes through Write; p: a piece deflated elsewhere.
INSTANTIATE_TEST_SUITE_P(Orders, PiecesDeflatedElsewhere,
                         testing::Values("p", "pp", "op", "po", "opo", "oppoo", "ppop"),
                         [](const auto& info) { return info.param; });

struct OrderCase {
  const char* name;
  std::vector<std::string> written;
  std::vector<std::string> order;
  std::vector<std::string> directory;
};

class DirectoryOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(DirectoryOrder, FollowsTheNamesGivenThenTheOrderWritten) {
  StringSink sink;
  Codec codec;
  ZipWriter writer(sink, *codec.deflater);
  for (const std::string& name : GetParam().written) {
    writer.Begin(name, {});
    writer.Write(name);
    writer.End();
  }
  writer.Finish(GetParam().order);
  MemorySource source(sink.bytes);
  const ZipArchive archive(source);
  std::vector<std::string> names;
  for (const ZipEntry& entry : archive.Entries()) {
    names.push_back(entry.name);
    EXPECT_EQ(zip_test::ReadPart(archive, entry, *codec.inflater, 100), entry.name);
  }
  EXPECT_EQ(names, GetParam().directory);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DirectoryOrder,
    testing::Values(OrderCase{"AsWritten", {"a", "b", "c"}, {}, {"a", "b", "c"}},
                    OrderCase{"AsNamed", {"a", "b", "c"}, {"c", "a", "b"}, {"c", "a", "b"}},
                    OrderCase{
                        "UnnamedAfterInTheirOrder", {"d", "a", "c", "b"}, {"c", "a"}, {"c", "a", "d", "b"}},
                    OrderCase{"NamesNotWrittenLeftOut", {"a", "b"}, {"x", "b", "y"}, {"b", "a"}},
                    OrderCase{"NamedTwice", {"a", "b"}, {"b", "b", "a"}, {"b", "a"}},
                    OrderCase{"NameCaseKept", {"A", "a"}, {"a", "A"}, {"a", "A"}}),
    [](const auto& info) { return std::string(info.param.name); });

// 70,000 parts: the end record's count holds 65,535 and the zip64 end record the rest; a
// reader that took the 16-bit count would find the records' number wrong.
TEST(ZipWriter, WritesAZip64EndForMoreThan65535Parts) {
  constexpr std::size_t kParts = 70000;
  StringSink sink;
  Codec codec;
  ZipWriter writer(sink, *codec.deflater);
  for (std::size_t i = 0; i < kParts; ++i) {
    writer.Begin(std::to_string(i), {});
    writer.Write(std::to_string(i * 3));
    writer.End();
  }
  writer.Finish({});
  const std::string_view bytes = sink.bytes;
  const std::string_view end = bytes.substr(bytes.size() - 22);
  EXPECT_EQ(end.substr(0, 4), "PK\x05\x06");
  EXPECT_EQ(end.substr(8, 4), "\xFF\xFF\xFF\xFF") << "the counts marked";
  EXPECT_EQ(bytes.substr(bytes.size() - 22 - 20, 4), "PK\x06\x07") << "the zip64 locator before the end";
  MemorySource source(sink.bytes);
  const ZipArchive archive(source);
  ASSERT_EQ(archive.Entries().size(), kParts);
  EXPECT_EQ(archive.Entries()[69999].name, "69999");
  EXPECT_EQ(zip_test::ReadPart(archive, archive.Entries()[69999], *codec.inflater, 100),
            std::to_string(69999 * 3));
}

// Expected past 4 GiB, a part's local header names zip64 (the version, sizes marked, a zip64
// extra field of zeros) and its descriptor has 8-byte sizes; by default neither.
TEST(ZipWriter, WritesAZip64LocalHeaderOnlyWhereAPartMayPass4GiB) {
  for (const bool large : {false, true}) {
    StringSink sink;
    Codec codec;
    ZipWriter writer(sink, *codec.deflater);
    writer.Begin("xl/worksheets/sheet1.xml", {}, large);
    const std::string sheet = zip_test::FixtureParts()[1].bytes;
    writer.Write(sheet);
    writer.End();
    writer.Finish({});
    const std::string& bytes = sink.bytes;
    EXPECT_EQ(zip_test::Get32(bytes, 4) & 0xFFFF, large ? 45u : 20u) << "the version needed";
    EXPECT_EQ(zip_test::Get32(bytes, 18), large ? 0xFFFFFFFFu : 0u) << "the compressed size";
    EXPECT_EQ(zip_test::Get32(bytes, 22), large ? 0xFFFFFFFFu : 0u) << "the size";
    EXPECT_EQ(zip_test::Get32(bytes, 28) & 0xFFFF, large ? 20u : 0u) << "the extra field's length";
    MemorySource source(sink.bytes);
    const ZipArchive archive(source);
    const ZipEntry& entry = archive.Entries()[0];
    const std::uint64_t data = archive.DataOffset(entry);
    EXPECT_EQ(data, 30u + 24 + (large ? 20 : 0));
    const std::size_t descriptor = static_cast<std::size_t>(data + entry.compressed_size);
    const std::size_t directory = zip_test::NthRecord(sink.bytes, "PK\x01\x02", 0);
    EXPECT_EQ(directory - descriptor, large ? 24u : 16u) << large;
    std::string expected_descriptor = "PK\x07\x08";
    zip_test::Put32(expected_descriptor, zip_test::BitwiseCrc32(sheet));
    if (large) {
      zip_test::Put64(expected_descriptor, entry.compressed_size);
      zip_test::Put64(expected_descriptor, sheet.size());
    } else {
      zip_test::Put32(expected_descriptor, static_cast<std::uint32_t>(entry.compressed_size));
      zip_test::Put32(expected_descriptor, static_cast<std::uint32_t>(sheet.size()));
    }
    EXPECT_EQ(bytes.substr(descriptor, directory - descriptor), expected_descriptor) << large;
    EXPECT_EQ(zip_test::ReadPart(archive, entry, *codec.inflater, 4096), sheet);
  }
}

// The sink gets stretches of about 64 KiB, the first of a large part before it has ended.
TEST(ZipWriter, WritesInBoundedStretchesAsThePartGoes) {
  test::SeededRandom random(77);
  std::string noise(3 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  StringSink sink;
  Codec codec;
  ZipWriter writer(sink, *codec.deflater);
  writer.Begin("noise.bin", {});
  writer.Write(noise);
  EXPECT_GT(sink.bytes.size(), 2u << 20) << "held back";
  writer.End();
  writer.Finish({});
  EXPECT_LE(sink.largest_write, 2u * 64 * 1024 + 1024);
}

TEST(ZipWriter, RefusesCallsOutOfOrder) {
  StringSink sink;
  Codec codec;
  ZipWriter writer(sink, *codec.deflater);
  EXPECT_THROW(writer.Write("x"), std::logic_error);
  EXPECT_THROW(writer.End(), std::logic_error);
  writer.Begin("a", {});
  EXPECT_THROW(writer.Begin("b", {}), std::logic_error);
  EXPECT_THROW(writer.Finish({}), std::logic_error);
  writer.End();
  writer.Finish({});
  EXPECT_THROW(writer.Finish({}), std::logic_error);
  EXPECT_THROW(writer.Begin("c", {}), std::logic_error);
}

// An archive of a stored part of 4 GiB of zeros followed by a small one, made up as it is read,
// and a sink that keeps all but the large part's data: what the writer puts after 4 GiB needs
// zip64 in the directory record (the offset) and in its end (the directory's offset).
class ZeroGapSource final : public tables::ByteSource {
 public:
  // bytes: the file's start up to the gap, then gap zeros, then tail.
  ZeroGapSource(std::string head, std::uint64_t gap, std::string tail)
      : head_(std::move(head)), gap_(gap), tail_(std::move(tail)) {}
  std::uint64_t Size() const override { return head_.size() + gap_ + tail_.size(); }
  void ReadAt(std::uint64_t offset, std::size_t size, std::string& out) override {
    const std::uint64_t end = std::min<std::uint64_t>(offset + size, Size());
    for (std::uint64_t at = offset; at < end;) {
      if (at < head_.size()) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(end, head_.size()) - at);
        out.append(head_, static_cast<std::size_t>(at), n);
        at += n;
      } else if (at < head_.size() + gap_) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(end, head_.size() + gap_) - at);
        out.append(n, '\0');
        at += n;
      } else {
        const std::size_t from = static_cast<std::size_t>(at - head_.size() - gap_);
        const std::size_t n = static_cast<std::size_t>(end - at);
        out.append(tail_, from, n);
        at += n;
      }
    }
  }

 private:
  std::string head_;
  std::uint64_t gap_;
  std::string tail_;
};

// Keeps the first head bytes and every byte from skip on.
class GapSink final : public tables::ByteSink {
 public:
  GapSink(std::uint64_t head, std::uint64_t skip) : head_(head), skip_(skip) {}
  void Write(std::string_view bytes) override {
    for (char c : bytes.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(
                                      bytes.size(), head_ > written_ ? head_ - written_ : 0)))) {
      head_bytes += c;
    }
    if (written_ + bytes.size() > skip_) {
      const std::uint64_t from = skip_ > written_ ? skip_ - written_ : 0;
      tail_bytes.append(bytes.substr(static_cast<std::size_t>(from)));
    }
    written_ += bytes.size();
  }
  std::string head_bytes, tail_bytes;

 private:
  std::uint64_t head_, skip_, written_ = 0;
};

// The zip64 extra field of a directory record or local header, with these fields.
std::string Zip64Extra(std::initializer_list<std::uint64_t> fields) {
  std::string extra = std::string("\x01\x00", 2);
  zip_test::Put16(extra, static_cast<std::uint32_t>(8 * fields.size()));
  for (const std::uint64_t field : fields) zip_test::Put64(extra, field);
  return extra;
}

TEST(ZipWriter, WritesZip64OffsetsPastFourGiB) {
  constexpr std::uint64_t kLarge = (std::uint64_t{1} << 32) + 10;
  // The large part's local header, its sizes in a zip64 extra field; its CRC is never read.
  std::string head = zip_test::LocalRecord("large.bin", "", 0, Zip64Extra({kLarge, kLarge}));
  zip_test::Set32(head, 14, 0);
  zip_test::Set32(head, 18, 0xFFFFFFFF);
  zip_test::Set32(head, 22, 0xFFFFFFFF);
  const std::string small = zip_test::LocalRecord("small.txt", "after the gap");
  const std::uint64_t small_at = head.size() + kLarge;
  std::string tail = small;
  const std::uint64_t directory_at = small_at + small.size();
  tail += zip_test::CentralRecord("large.bin", {0, 0xFFFFFFFF, 0xFFFFFFFF, 0}, Zip64Extra({kLarge, kLarge}));
  tail += zip_test::CentralRecord("small.txt", {zip_test::BitwiseCrc32("after the gap"), 13, 13, 0xFFFFFFFF},
                                  Zip64Extra({small_at}));
  const std::uint64_t directory_size = small_at + tail.size() - directory_at;
  const std::uint64_t zip64_end_at = directory_at + directory_size;
  tail += "PK\x06\x06";
  zip_test::Put64(tail, 44);
  zip_test::Put32(tail, 45 << 16 | 45);
  zip_test::Put64(tail, 0);
  zip_test::Put64(tail, 2);
  zip_test::Put64(tail, 2);
  zip_test::Put64(tail, directory_size);
  zip_test::Put64(tail, directory_at);
  tail += "PK\x06\x07";
  zip_test::Put32(tail, 0);
  zip_test::Put64(tail, zip64_end_at);
  zip_test::Put32(tail, 1);
  tail += zip_test::EndRecord(2, 0xFFFFFFFF, 0xFFFFFFFF);
  ZeroGapSource source(head, kLarge, tail);
  const ZipArchive from(source);
  ASSERT_EQ(from.Entries().size(), 2u);
  EXPECT_EQ(from.Entries()[0].size, kLarge);
  EXPECT_EQ(from.Entries()[1].local_header, small_at);

  // Written again after a new part, which shifts the rest by its length.
  Codec codec;
  GapSink sink(1 << 16, small_at);
  ZipWriter writer(sink, *codec.deflater);
  writer.Begin("new.xml", {});
  writer.Write("<new/>");
  writer.End();
  for (const ZipEntry& entry : from.Entries()) writer.Copy(from, entry);
  writer.Finish({});
  const std::size_t shift = sink.head_bytes.find(head.substr(0, 6), 4);
  ASSERT_NE(shift, std::string::npos);
  const std::string written_head = sink.head_bytes.substr(0, shift + head.size());
  EXPECT_EQ(written_head.substr(shift), head);
  // The sink kept the bytes from small_at on, the last shift bytes of the zeros first.
  const std::string written_tail = sink.tail_bytes.substr(shift);
  ZeroGapSource written_source(written_head, kLarge, written_tail);
  const ZipArchive written(written_source);
  ASSERT_EQ(written.Entries().size(), 3u);
  EXPECT_EQ(written.Entries()[1].size, kLarge);
  EXPECT_EQ(written.Entries()[1].compressed_size, kLarge);
  const ZipEntry& copied_small = written.Entries()[2];
  EXPECT_EQ(copied_small.name, "small.txt");
  EXPECT_EQ(copied_small.local_header, small_at + shift);
  EXPECT_EQ(zip_test::ReadPart(written, copied_small, *codec.inflater, 100), "after the gap");
  EXPECT_EQ(zip_test::Get32(written_tail, written_tail.size() - 22 + 16), 0xFFFFFFFFu)
      << "the directory's offset marked in the end record";
}

}  // namespace
