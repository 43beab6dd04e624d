// Reading a zip archive: the directory of archives that Python's zipfile and the zip tool wrote
// (stored, deflated, with data descriptors, with zip64 local headers), each part streamed in
// rooms of every size; zip64 directories put together by hand; the end record found behind a
// comment or appended bytes; and the faults of a damaged archive or part, each with its whole
// message and its byte offset, a damaged part never reading as whole.
#include "tables/zip_archive.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "cli/zlib_compression.h"
#include "tables/table_error.h"
#include "tests/tables/zip_test_support.h"

namespace {

using tables::MemorySource;
using tables::TableError;
using tables::ZipArchive;
using tables::ZipEntry;
using zip_test::FixtureParts;

// One byte at a time, an odd small size that falls across any even boundary, a common buffer size,
// and a room larger than the 18050 bytes of the sheet, which can then come in one piece.
constexpr std::size_t kRooms[] = {1, 7, 4096, 1 << 20};

// The compression object is a temporary and is gone when this returns, while the caller goes on
// using the inflater it now owns.
std::unique_ptr<tables::Inflater> Inflater() { return cli::ZlibCompression().inflater(); }

// How an archive was written decides what its records look like, while the parts read from it must
// be the same.
struct FixtureCase {
  const char* file;
  bool descriptors;          // written to a stream that cannot seek
  bool one_part_from_input;  // the zip tool's "-": the sheet alone
};

// The parameter is a fixture archive, and the expected parts are the same for each of them.
class FixtureReading : public testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureReading, GivesEachPartAsWrittenInRoomsOfAnySize) {
  const FixtureCase& fixture = GetParam();
  // The archive reads its parts through this source, so the source is declared first and is
  // destroyed last.
  MemorySource source(zip_test::Fixture(fixture.file));
  const ZipArchive archive(source);
  std::vector<zip_test::Part> parts = FixtureParts();
  // The sheet is part 1 of the fixture. Its bytes are copied into the new list before the
  // assignment replaces the old one, so reading from `parts` on the right is fine.
  if (fixture.one_part_from_input) parts = {{"-", parts[1].bytes}};
  // Stops the test on a different count, because the loop below indexes both lists together.
  ASSERT_EQ(archive.Entries().size(), parts.size());
  // One inflater serves each part and each room size in turn, so a reading must not depend on what
  // the last one left in it.
  const auto inflater = Inflater();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const ZipEntry& entry = archive.Entries()[i];
    EXPECT_EQ(entry.name, parts[i].name);
    EXPECT_EQ(entry.size, parts[i].bytes.size());
    // Bit 3 of the flags says that the sizes and the CRC follow the data in a descriptor. A writer
    // that cannot go back sets it, having written the local header before knowing them.
    EXPECT_EQ((entry.flags & 8) != 0, fixture.descriptors) << entry.name;
    for (const std::size_t room : kRooms) {
      EXPECT_EQ(zip_test::ReadPart(archive, entry, *inflater, room), parts[i].bytes)
          << entry.name << " in rooms of " << room;
    }
    // The limit equals the part's size, which must still be allowed; a limit one byte lower is
    // refused in a test further down.
    EXPECT_EQ(tables::ReadWholeEntry(archive, entry, *inflater, entry.size), parts[i].bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Archives, FixtureReading,
                         testing::Values(FixtureCase{"stored.zip", false, false},
                                         FixtureCase{"deflated.zip", false, false},
                                         FixtureCase{"descriptor.zip", true, false},
                                         FixtureCase{"zip64_descriptor.zip", true, false},
                                         FixtureCase{"zip_tool.zip", false, false},
                                         FixtureCase{"zip_tool_streamed.zip", true, true}),
                         [](const auto& info) {
                           // The file name is cut at its dot, since a dot is not allowed in a
                           // test's name: zip_tool.zip gives zip_tool.
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

// The fields as zipdetails shows them, and the MS-DOS time of 2024-01-02 03:04:06.
TEST(ZipArchive, ReadsEachRecordsFields) {
  MemorySource source(zip_test::Fixture("deflated.zip"));
  const ZipArchive archive(source);
  // The offsets follow from one another: 30 bytes of local header, 19 of the name
  // [Content_Types].xml and 0x1F of data make 80, which is 0x50. From there 30 + 24 + 0xC76 more
  // bytes lead to 3324, which is 0xCFC.
  const std::uint64_t offsets[] = {0, 0x50, 0xCFC};
  const std::uint64_t compressed[] = {0x1F, 0xC76, 2};
  for (std::size_t i = 0; i < 3; ++i) {
    const ZipEntry& entry = archive.Entries()[i];
    EXPECT_EQ(entry.local_header, offsets[i]);
    EXPECT_EQ(entry.compressed_size, compressed[i]);
    // Method 8 is deflate; a stored part has 0.
    EXPECT_EQ(entry.method, 8);
    EXPECT_EQ(entry.crc, zip_test::BitwiseCrc32(FixtureParts()[i].bytes));
    // Hours, minutes and seconds are packed into 16 bits, the seconds in steps of two: 6144 + 128
    // + 3 = 6275 for 03:04:06.
    EXPECT_EQ(entry.modified_time, 3 << 11 | 4 << 5 | 6 / 2);
    // Years count from 1980, then month and day: 44 << 9 | 1 << 5 | 2 = 22562.
    EXPECT_EQ(entry.modified_date, (2024 - 1980) << 9 | 1 << 5 | 2);
    // These local headers have no extra field, so the data follows the name directly: 80 + 30 + 24
    // = 134 for the sheet.
    EXPECT_EQ(archive.DataOffset(entry), offsets[i] + 30 + entry.name.size());
  }
}

// The local header's zip64 extra field, which the directory record does not have.
TEST(ZipArchive, FindsTheDataAfterTheLocalHeadersOwnExtraField) {
  MemorySource source(zip_test::Fixture("zip64_descriptor.zip"));
  const ZipArchive archive(source);
  const ZipEntry& first = archive.Entries()[0];
  // The 20 bytes are the extra field: 2 for its kind, 2 for its length and two sizes of 8. An
  // offset worked out from the directory record, which lacks the field, would fall 20 bytes short
  // and read it as data.
  EXPECT_EQ(archive.DataOffset(first), 30 + first.name.size() + 20);
}

TEST(ZipArchive, FindsANameWithAsciiCaseFolded) {
  MemorySource source(zip_test::Fixture("deflated.zip"));
  const ZipArchive archive(source);
  // The result is the archive's own entry and no copy, so addresses can be compared.
  EXPECT_EQ(archive.Find("XL/Worksheets/SHEET1.xml"), &archive.Entries()[1]);
  EXPECT_EQ(archive.Find("[content_types].XML"), &archive.Entries()[0]);
  EXPECT_EQ(archive.Find("xl/worksheets/sheet2.xml"), nullptr);
  // A name one letter short finds nothing: the whole name has to match, not its beginning.
  EXPECT_EQ(archive.Find("xl/worksheets/sheet1.xm"), nullptr);
}

TEST(ZipArchive, ReadsAnEmptyArchive) {
  // An archive of no parts is an end record and nothing else, so the file starts with that record
  // and its directory is empty.
  MemorySource source(zip_test::EndRecord(0, 0, 0));
  EXPECT_TRUE(ZipArchive(source).Entries().empty());
}

// Two stored parts, the second's record with the fields marked 0xFFFFFFFF in its zip64 extra
// field, and the directory's end in a zip64 end record where asked.
struct Zip64Case {
  const char* name;
  bool size, compressed_size, offset;
  bool zip64_end;
};

// Builds local records, directory and end in that order, noting each offset just before the bytes
// it belongs to are appended. The first part's record is an ordinary one, so one directory holds
// both kinds.
std::string Zip64Archive(const Zip64Case& marks) {
  const std::string first = "first part", second = "<second part/>";
  std::string archive = zip_test::LocalRecord("a.txt", first);
  const std::uint32_t second_at = static_cast<std::uint32_t>(archive.size());
  archive += zip_test::LocalRecord("b.xml", second);
  const std::uint32_t directory_at = static_cast<std::uint32_t>(archive.size());
  const auto length = static_cast<std::uint32_t>(first.size());
  archive += zip_test::CentralRecord("a.txt", {zip_test::BitwiseCrc32(first), length, length, 0});
  // The extra field holds just the marked values, in this fixed order: size, compressed size,
  // offset. With the offset alone marked it stands first and the field is 8 bytes long, so a
  // reader cannot look at fixed positions.
  std::string fields;
  if (marks.size) zip_test::Put64(fields, second.size());
  if (marks.compressed_size) zip_test::Put64(fields, second.size());
  if (marks.offset) zip_test::Put64(fields, second_at);
  // The foreign field has the kind 0x9999 and 3 bytes of content. The reader has to step over it
  // by its length to reach the zip64 field.
  std::string extra = "\x99\x99";  // a field of another kind first
  zip_test::Put16(extra, 3);
  // "abc" is the foreign field's content, and the 0x01 already begins the next one: with the zero
  // below it makes the zip64 kind 0x0001, low byte first.
  extra += "abc\x01";
  // Added as a character, because appending a literal stops at its first zero byte and would drop
  // this one.
  extra += '\0';
  zip_test::Put16(extra, static_cast<std::uint32_t>(fields.size()));
  extra += fields;
  const auto second_length = static_cast<std::uint32_t>(second.size());
  // In the record itself the compressed size comes before the size, the reverse of their order in
  // the extra field.
  archive += zip_test::CentralRecord(
      "b.xml",
      {zip_test::BitwiseCrc32(second), marks.compressed_size ? 0xFFFFFFFF : second_length,
       marks.size ? 0xFFFFFFFF : second_length, marks.offset ? 0xFFFFFFFF : second_at},
      extra);
  // Taken here, before any end record is appended, so that it measures the directory records
  // alone.
  const std::uint32_t directory_size = static_cast<std::uint32_t>(archive.size()) - directory_at;
  if (!marks.zip64_end) return archive + zip_test::EndRecord(2, directory_size, directory_at);
  // The locator below has to state where the zip64 end record starts, so the place is noted before
  // its signature is added.
  const std::uint64_t zip64_end_at = archive.size();
  archive += "PK\x06\x06";
  // The record's length without its signature and this field: 56 - 12 = 44.
  zip_test::Put64(archive, 44);
  // Two 16-bit fields written as one number, the version that made the record and the version
  // needed to read it, both 4.5.
  zip_test::Put32(archive, 45 << 16 | 45);
  zip_test::Put64(archive, 0);
  // The count stands twice, for this disk and for the whole archive; the two agree when nothing is
  // split.
  zip_test::Put64(archive, 2);
  zip_test::Put64(archive, 2);
  zip_test::Put64(archive, directory_size);
  zip_test::Put64(archive, directory_at);
  archive += "PK\x06\x07";
  zip_test::Put32(archive, 0);
  zip_test::Put64(archive, zip64_end_at);
  zip_test::Put32(archive, 1);
  // Each value here is a mark, so the directory can only be found by way of the locator and the
  // zip64 end record.
  return archive + zip_test::EndRecord(0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
}

class Zip64Reading : public testing::TestWithParam<Zip64Case> {};

TEST_P(Zip64Reading, TakesTheMarkedFieldsFromTheExtraField) {
  MemorySource source(Zip64Archive(GetParam()));
  const ZipArchive archive(source);
  ASSERT_EQ(archive.Entries().size(), 2u);
  const ZipEntry& second = archive.Entries()[1];
  EXPECT_EQ(second.name, "b.xml");
  EXPECT_EQ(second.size, 14u);
  EXPECT_EQ(second.compressed_size, 14u);
  // The second local record starts after the first: 30 bytes of header, 5 of the name a.txt and 10
  // of the text "first part", so at 45.
  EXPECT_EQ(second.local_header, 30u + 5 + 10);
  EXPECT_EQ(zip_test::ReadPart(archive, second, *Inflater(), 5), "<second part/>");
}

// The first case needs 24 bytes of zip64 values, the two with one mark 8 and the last 16. That
// last one ends in an ordinary end record, so marks in a directory record must be followed without
// a zip64 end as well.
INSTANTIATE_TEST_SUITE_P(Marks, Zip64Reading,
                         testing::Values(Zip64Case{"SizesAndOffset", true, true, true, true},
                                         Zip64Case{"OffsetAlone", false, false, true, true},
                                         Zip64Case{"CompressedSizeAlone", false, true, false, true},
                                         Zip64Case{"SizeAndOffsetWithoutZip64End", true, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The end record is sought from the file's end: behind its comment, one with a false end record
// in it, or bytes appended after it.
TEST(ZipArchive, FindsTheEndRecordBehindACommentOrAppendedBytes) {
  // This false record states 7 entries in 100 bytes at offset 3. Read from the end, its signature
  // comes before the real one, so a search that settled for the first signature it met would take
  // it.
  const std::string fake_end = zip_test::EndRecord(7, 100, 3);
  const std::string archive = Zip64Archive({"", false, false, false, false});
  // An end record without a comment is 22 bytes long, so it is just the archive's tail.
  const std::string directory_end = archive.substr(archive.size() - 22);
  const std::string commented = archive.substr(0, archive.size() - 22);
  const std::string comment = "made here " + fake_end + " and there";
  std::string with_comment = directory_end;
  // The comment's length stands at byte 20 of the end record. Here it is 42: 10 bytes, the false
  // record of 22 and 10 more.
  zip_test::Set16(with_comment, 20, static_cast<std::uint32_t>(comment.size()));
  // In the first file the end record states the comment that follows it. In the second it still
  // states none, and 300 bytes follow all the same.
  for (const std::string& bytes : {commented + with_comment + comment, archive + std::string(300, 'x')}) {
    MemorySource source(bytes);
    const ZipArchive read(source);
    ASSERT_EQ(read.Entries().size(), 2u);
    EXPECT_EQ(read.Entries()[1].name, "b.xml");
  }
}

// A fault: its message and byte offset, or "" where there was none.
struct Fault {
  std::string message;
  std::int64_t byte = -1;
  bool operator==(const Fault&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Fault& fault) {
  return out << "\"" << fault.message << "\" at byte " << fault.byte;
}

// Opens the archive and reads the part of that name in rooms of 1000 bytes.
Fault FaultOf(std::string bytes, const std::string& part) {
  MemorySource source(std::move(bytes));
  try {
    const ZipArchive archive(source);
    const ZipEntry* entry = archive.Find(part);
    // A missing part gets a text of its own, so that it is not taken for a reading without a
    // fault.
    if (entry == nullptr) return {"no part " + part};
    const auto inflater = Inflater();
    tables::ZipEntryReader reader(archive, *entry, *inflater);
    // This name hides the parameter, whose content has already been moved into the source.
    std::string bytes;
    // Read() returns false at the part's end. The part must be read that far, since a wrong CRC
    // can be known only once the bytes have gone through.
    while (reader.Read(1000, bytes)) {
    }
  } catch (const TableError& error) {
    return {error.what(), error.Where().byte};
  }
  return {};
}

// The damage is done to the fixture's bytes in memory, by a function that may change them or their
// length.
struct FaultCase {
  const char* name;
  const char* file;
  std::function<void(std::string&)> damage;
  Fault fault;
};

const std::string kSheet = "xl/worksheets/sheet1.xml";
const std::string kTheSheet = "the part " + kSheet;
// In deflated.zip, as zipdetails shows it.
constexpr std::size_t kSheetHeader = 0x50;
// Header, then 30 fixed bytes, then the 24 of the sheet's name: 134. Faults in the data itself are
// placed here, at its start.
constexpr std::size_t kSheetData = kSheetHeader + 30 + 24;
// In stored.zip.
constexpr std::size_t kStoredSheetData = 0x4E + 30 + 24;

// Records are counted from 0, so this is the directory's second, the one for the sheet.
std::size_t SheetRecord(const std::string& bytes) { return zip_test::NthRecord(bytes, "PK\x01\x02", 1); }
std::size_t EndOf(const std::string& bytes) { return zip_test::NthRecord(bytes, "PK\x05\x06", 0); }

// The first number is what the bytes really give and the second what the directory states;
// swapping them would still compile.
std::string CrcMessage(std::uint32_t actual, std::uint32_t stated) {
  return kTheSheet + " is damaged: its CRC-32 is 0x" + tables::Hex(actual, 8) +
         " where its directory states 0x" + tables::Hex(stated, 8);
}

// Flips the same bit of the same byte as the StoredByteFlipped case, so the CRC that its message
// should show can be computed rather than written out.
std::string FlippedSheet() {
  std::string sheet = FixtureParts()[1].bytes;
  sheet[100] ^= 0x20;
  return sheet;
}

// The directory's size stands 12 bytes into the end record, so taking 12 off gives the record's
// start: 0x47FD.
const std::int64_t kStoredEnd = 0x4809 - 12;  // where zipdetails shows the directory's size field

class ZipFault : public testing::TestWithParam<FaultCase> {};

TEST_P(ZipFault, IsRefusedWithItsPlace) {
  std::string bytes = zip_test::Fixture(GetParam().file);
  // Done before the archive is opened, so damage to the directory meets the constructor and damage
  // to the data the reader.
  GetParam().damage(bytes);
  EXPECT_EQ(FaultOf(bytes, kSheet), GetParam().fault);
}

// The numbers added are places in the records. In a directory record 8 is the flags, 10 the
// method, 16 the CRC, 20 the compressed size, 24 the size and 42 the local header's offset; in the
// end record 6 is the disk, 12 the directory's size and 16 its offset. A fault is placed at the
// record that shows it: 0x50 for the local header, 0xD6F for the directory record, 0xDF5 for the
// end record. A file without a directory has no place, so -1.
INSTANTIATE_TEST_SUITE_P(
    Damaged, ZipFault,
    testing::Values(
        FaultCase{"StoredByteFlipped",
                  "stored.zip",
                  [](std::string& b) { b[kStoredSheetData + 100] ^= 0x20; },
                  {CrcMessage(zip_test::BitwiseCrc32(FlippedSheet()),
                              zip_test::BitwiseCrc32(FixtureParts()[1].bytes)),
                   kStoredSheetData}},
        FaultCase{"DirectoryCrcWrong",
                  "deflated.zip",
                  [](std::string& b) { zip_test::Set32(b, SheetRecord(b) + 16, 0x12345678); },
                  {CrcMessage(zip_test::BitwiseCrc32(FixtureParts()[1].bytes), 0x12345678), kSheetData}},
        FaultCase{"InflatesPastItsSize",
                  "deflated.zip",
                  [](std::string& b) { zip_test::Set32(b, SheetRecord(b) + 24, 16384); },
                  {kTheSheet + " inflates to more than the 16384 bytes its directory states", kSheetData}},
        FaultCase{
            "EndsShortOfItsSize",
            "deflated.zip",
            [](std::string& b) { zip_test::Set32(b, SheetRecord(b) + 24, 20000); },
            {kTheSheet + " ends after 18050 bytes, short of the 20000 its directory states", kSheetData}},
        FaultCase{"CompressedBytesCut",
                  "deflated.zip",
                  [](std::string& b) { zip_test::Set32(b, SheetRecord(b) + 20, 1000); },
                  {kTheSheet + " is cut off inside its deflated data", kSheetData}},
        // A final block of the reserved type 3.
        FaultCase{"NoDeflateStream",
                  "deflated.zip",
                  [](std::string& b) { b[kSheetData] = 0x07; },
                  {kTheSheet + ": its deflated data is damaged (invalid block type)", kSheetData}},
        FaultCase{"NoLocalHeader",
                  "deflated.zip",
                  [](std::string& b) { b[kSheetHeader] = 'X'; },
                  {kTheSheet + " has no local header where the archive's directory places it", kSheetHeader}},
        FaultCase{
            "OtherMethod",
            "deflated.zip",
            [](std::string& b) { zip_test::Set16(b, SheetRecord(b) + 10, 12); },
            {kTheSheet + " is compressed by method 12, which is not read: only stored and deflated parts are",
             kSheetHeader}},
        FaultCase{"Encrypted",
                  "deflated.zip",
                  [](std::string& b) { zip_test::Set16(b, SheetRecord(b) + 8, 1); },
                  {kTheSheet + " is encrypted, which is not read", kSheetHeader}},
        FaultCase{
            "StoredWithOtherSizes",
            "deflated.zip",
            [](std::string& b) { zip_test::Set16(b, SheetRecord(b) + 10, 0); },
            {kTheSheet + " is stored, yet its directory states 3190 bytes stored for 18050", kSheetHeader}},
        FaultCase{"EndRecordCutOff",
                  "deflated.zip",
                  [](std::string& b) { b.resize(b.size() - 10); },
                  {"the file is no zip archive: it has no central directory"}},
        FaultCase{"CutInTheMiddle",
                  "deflated.zip",
                  [](std::string& b) { b.resize(2000); },
                  {"the file is no zip archive: it has no central directory"}},
        FaultCase{"NoZipAtAll",
                  "deflated.zip",
                  [](std::string& b) { b = "name,tax_paid\r\nA,1000\r\n"; },
                  {"the file is no zip archive: it has no central directory"}},
        FaultCase{
            "DirectoryPastTheEnd",
            "deflated.zip",
            [](std::string& b) { zip_test::Set32(b, EndOf(b) + 16, static_cast<std::uint32_t>(b.size())); },
            {"the archive's central directory runs past the end of the file", 0xDF5}},
        FaultCase{
            "DirectoryLongerThanTheFile",
            "stored.zip",
            [](std::string& b) { zip_test::Set32(b, EndOf(b) + 12, static_cast<std::uint32_t>(b.size())); },
            {"the archive's central directory runs past the end of the file", kStoredEnd}},
        FaultCase{"RecordOutOfPlace",
                  "deflated.zip",
                  [](std::string& b) { b[SheetRecord(b)] = 'X'; },
                  {"the archive's central directory is damaged: a record is cut off or out of place", 0xD6F}},
        FaultCase{"MoreRecordsStated",
                  "deflated.zip",
                  [](std::string& b) {
                    // Both counts are raised, the one for this disk and the total, so that they
                    // still agree with each other and only the number of records found contradicts
                    // them.
                    zip_test::Set16(b, EndOf(b) + 8, 4);
                    zip_test::Set16(b, EndOf(b) + 10, 4);
                  },
                  {"the archive's central directory holds 3 records where its end states 4", 0xDF5}},
        FaultCase{"PartPastTheEnd",
                  "deflated.zip",
                  [](std::string& b) {
                    // The sheet now seems to start 40 bytes before the end: its fixed header of 30
                    // would fit, but not the name of 24 and the data after it.
                    zip_test::Set32(b, SheetRecord(b) + 42, static_cast<std::uint32_t>(b.size() - 40));
                  },
                  {kTheSheet + " runs past the end of the file", 0xD6F}},
        FaultCase{"SplitArchive",
                  "deflated.zip",
                  [](std::string& b) { zip_test::Set16(b, EndOf(b) + 6, 1); },
                  {"the archive is split across several files, which is not read", 0xDF5}}),
    [](const auto& info) { return std::string(info.param.name); });

// A name in a message is UTF-8 whatever the archive holds: the bytes of a name that is no UTF-8
// (an old archive's code page, or a character cut off) show as "?", as do control characters.
struct ShownNameCase {
  const char* name;
  std::string bytes;
  std::string shown;
};

class ShownName : public testing::TestWithParam<ShownNameCase> {};

TEST_P(ShownName, IsUtf8InTheMessage) {
  const std::string& name = GetParam().bytes;
  // A record with its fields left at zero: the part is said to be stored, empty and at offset 0.
  // The 30 bytes of x put there are as long as a local header but are none, so reading fails with
  // a message that shows the name.
  const std::string directory = zip_test::CentralRecord(name, {});
  const std::string archive = std::string(30, 'x') + directory +
                              zip_test::EndRecord(1, static_cast<std::uint32_t>(directory.size()), 30);
  // The part is sought by its raw bytes and found; only the message replaces what cannot be shown.
  EXPECT_EQ(FaultOf(archive, name), (Fault{"the part " + GetParam().shown +
                                               " has no local header where the archive's directory places it",
                                           0}));
}

INSTANTIATE_TEST_SUITE_P(Names, ShownName,
                         testing::Values(ShownNameCase{"Ascii", "xl/a.xml", "xl/a.xml"},
                                         ShownNameCase{"Utf8", "xl/工作表.xml", "xl/工作表.xml"},
                                         ShownNameCase{"Utf8CutOff", "a\xE5\xB7", "a??"},
                                         ShownNameCase{"CodePage",
                                                       "\x84"
                                                       "bung",
                                                       "?bung"},
                                         ShownNameCase{"Controls", "a\tb\x7F", "a?b?"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A part fails before its last byte is handed out: a damaged part never reads as whole.
TEST(ZipEntryReader, HandsOutNoDamagedPartWhole) {
  // The part really holds 18050 bytes, so one size is too small and the other too large: the first
  // fault shows in the middle of the data, the second only at its end.
  for (const std::uint32_t stated_size : {16384u, 20000u}) {
    std::string bytes = zip_test::Fixture("deflated.zip");
    zip_test::Set32(bytes, SheetRecord(bytes) + 24, stated_size);
    MemorySource source(bytes);
    const ZipArchive archive(source);
    const auto inflater = Inflater();
    tables::ZipEntryReader reader(archive, archive.Entries()[1], *inflater);
    // handed_out is set only after a Read() that succeeded, so bytes that a failing call may have
    // left in `stretch` are not counted as given.
    std::string handed_out, stretch;
    try {
      while (reader.Read(1000, stretch)) handed_out = stretch;
      ADD_FAILURE() << "read whole at a stated size of " << stated_size;
    } catch (const TableError&) {
    }
    // The bound is the smaller of the stated and the real size: 16384 for the first case and 18050
    // for the second. Reaching it would mean that a caller had the whole part before hearing of
    // the damage.
    EXPECT_LT(handed_out.size(), std::min<std::size_t>(stated_size, 18050)) << stated_size;
    // What did come out before the fault must be a true beginning of the sheet.
    EXPECT_EQ(handed_out, FixtureParts()[1].bytes.substr(0, handed_out.size()));
  }
}

TEST(ZipArchive, RefusesADirectoryRecordWithoutTheZip64FieldsItMarks) {
  std::string archive = Zip64Archive({"", true, true, true, false});
  // The zip64 field's length from 24 to 16: the offset is missing.
  const std::size_t field = archive.find(std::string("\x01\x00\x18\x00", 4));
  // The size and the compressed size still fit into 16 bytes, and the record marks an offset that
  // is no longer there. Sixteen is written over the length, 2 bytes after the field's kind.
  zip_test::Set16(archive, field + 2, 16);
  MemorySource source(archive);
  try {
    // The constructor is what must throw, as the directory is read on opening; no part is asked
    // for.
    ZipArchive read(source);
    ADD_FAILURE() << "read";
  } catch (const TableError& error) {
    EXPECT_STREQ(error.what(), "the directory record of the part b.xml lacks the zip64 sizes it marks");
    EXPECT_EQ(error.Where().byte, static_cast<std::int64_t>(zip_test::NthRecord(archive, "PK\x01\x02", 1)));
  }
}

TEST(ZipArchive, RefusesAZip64LocatorThatPointsAtNoRecord) {
  std::string archive = Zip64Archive({"", true, true, true, true});
  const std::size_t locator = zip_test::NthRecord(archive, "PK\x06\x07", 0);
  // The offset starts 8 bytes into the locator, after its signature and disk number. Only its low
  // half is set, the high half being zero already. Offset 3 lies inside the first local header,
  // where no zip64 end record begins.
  zip_test::Set32(archive, locator + 8, 3);
  MemorySource source(archive);
  try {
    ZipArchive read(source);
    ADD_FAILURE() << "read";
  } catch (const TableError& error) {
    EXPECT_STREQ(error.what(), "the archive's zip64 end record is missing where its locator places it");
    // The place given is the locator, whose statement is wrong, and not the offset it points to.
    EXPECT_EQ(error.Where().byte, static_cast<std::int64_t>(locator));
  }
}

TEST(ReadWholeEntry, RefusesAPartLargerThanTheLimit) {
  MemorySource source(zip_test::Fixture("deflated.zip"));
  const ZipArchive archive(source);
  const auto inflater = Inflater();
  try {
    // One byte less than the part's 18050. Together with the reading at exactly the entry's size
    // above, this pins the limit down from both sides.
    tables::ReadWholeEntry(archive, archive.Entries()[1], *inflater, 18049);
    ADD_FAILURE() << "read";
  } catch (const TableError& error) {
    EXPECT_STREQ(error.what(),
                 (kTheSheet + " holds 18050 bytes, more than the 18049 that are read into memory").c_str());
    EXPECT_EQ(error.Where().byte, static_cast<std::int64_t>(kSheetHeader));
  }
}

// The bytes are a file's beginning, and the expected kind depends on them alone, not on a file
// name.
struct KindCase {
  const char* name;
  std::string bytes;
  tables::FileKind kind;
};

class FileKinds : public testing::TestWithParam<KindCase> {};

TEST_P(FileKinds, AreToldByTheFirstBytes) {
  EXPECT_EQ(tables::KindOfFile(GetParam().bytes), GetParam().kind);
}

// Starts with zero bytes are built with an explicit length, since a plain literal would end at the
// first zero. The compound file's mark counts only with all eight bytes: seven of them are text.
// Whatever matches no mark is text, including an empty file and one shorter than a mark.
INSTANTIATE_TEST_SUITE_P(
    Starts, FileKinds,
    testing::Values(
        KindCase{"Zip", std::string("PK\x03\x04\x14\x00\x00\x00", 8), tables::FileKind::kZip},
        KindCase{"EmptyZip", std::string("PK\x05\x06\x00\x00\x00\x00", 8), tables::FileKind::kZip},
        KindCase{"CompoundFile", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", tables::FileKind::kCompoundFile},
        KindCase{"CompoundFileCutShort", "\xD0\xCF\x11\xE0\xA1\xB1\x1A", tables::FileKind::kText},
        KindCase{"SpannedZipMark", std::string("PK\x07\x08PK\x03\x04", 8), tables::FileKind::kText},
        KindCase{"Csv", "name,tax_paid\r\n", tables::FileKind::kText},
        KindCase{"Utf16Text", std::string("\xFF\xFEn\0a\0m\0", 8), tables::FileKind::kText},
        KindCase{"Nothing", "", tables::FileKind::kText}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
