// What a compound file holds, from the names of the streams at the top of its directory: an
// older binary workbook that the office suite wrote (data/clients.xls), and compound files put
// together here with 512- and 4096-byte sectors, a directory of several sectors, a table of
// sectors reached through the DIFAT, a workbook inside a storage (no workbook); and the faults of
// a damaged one, chains that loop or leave the file among them, each with its message and place.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tables/file_kind.h"
#include "tables/table_error.h"
#include "tests/tables/zip_test_support.h"

namespace {

using tables::CompoundKind;
using tables::MemorySource;

// One value with three uses here: a free sector in the FAT, an unused slot in the DIFAT, and a
// missing sibling or child in a directory entry.
constexpr std::uint32_t kNone = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
// Marks a sector that holds part of the FAT itself, so it belongs to no chain.
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;

// One directory entry before it is laid out in bytes. The types used are 1 for a storage, 2 for a
// stream and 5 for the root.
struct Entry {
  std::string name;
  std::uint8_t type = 2;  // a stream
  // Indexes into the whole directory, where the root is 0; they are not sector numbers.
  std::uint32_t left = kNone, right = kNone, child = kNone;
};

// The root, whose child is the first of these, each of which has the next as its right sibling.
std::vector<Entry> Top(const std::vector<std::string>& names) {
  // The root takes index 0, so the first name is entry 1. With no names the child must be absent,
  // or it would point past the directory.
  std::vector<Entry> entries{{"Root Entry", 5, kNone, kNone, names.empty() ? kNone : 1}};
  for (std::size_t i = 0; i < names.size(); ++i) {
    entries.push_back({names[i]});
    // Name i is entry i + 1 and its sibling entry i + 2: of two names, entry 1 points to 2, and
    // entry 2 keeps kNone and ends the chain.
    if (i + 1 < names.size()) entries.back().right = static_cast<std::uint32_t>(i + 2);
  }
  return entries;
}

// Lays out the 128 bytes of an entry. The name has room for 31 characters and a terminator; a
// longer one would run into the fields from 0x40 on.
std::string DirectoryEntry(const Entry& entry) {
  std::string bytes(128, '\0');
  // Names are UTF-16, low byte first. The ones used here are ASCII, so each character fills an
  // even byte and the odd byte stays 0.
  for (std::size_t i = 0; i < entry.name.size(); ++i) bytes[2 * i] = entry.name[i];
  // The length is in bytes and counts the terminating zero: "Book" gives 2 * (4 + 1) = 10.
  zip_test::Set16(bytes, 0x40, static_cast<std::uint32_t>(2 * (entry.name.size() + 1)));
  bytes[0x42] = static_cast<char>(entry.type);
  bytes[0x43] = 1;  // black
  zip_test::Set32(bytes, 0x44, entry.left);
  zip_test::Set32(bytes, 0x48, entry.right);
  zip_test::Set32(bytes, 0x4C, entry.child);
  // No sector is given to the stream and its size stays 0, as these tests tell the kind by names
  // alone.
  zip_test::Set32(bytes, 0x74, kEndOfChain);
  return bytes;
}

// A compound file: the header, sector 0 the table of sectors (FAT), then the directory's
// sectors in a chain.
struct Compound {
  std::size_t sector_size;
  std::string bytes;

  // The header takes the room of one sector, hence the + 1: with 512-byte sectors, sector 0 starts
  // at 512 and sector 1 at 1024.
  std::size_t SectorAt(std::uint32_t sector) const { return (sector + 1) * sector_size; }
  // Writes into the FAT in sector 0 only, which has four bytes for each sector. The sector must
  // therefore be below sector_size / 4, which is 128 for the small size; beyond that the write
  // would land in the directory.
  void SetNext(std::uint32_t sector, std::uint32_t next) {
    zip_test::Set32(bytes, SectorAt(0) + 4 * sector, next);
  }
};

// Builds the 512 bytes of the header by appending, so each field's offset follows from the ones
// before it. The fault cases overwrite fields by offset, such as 0x1C, 0x2C and 0x30; a field
// added or resized here would shift them.
std::string Header(int shift, std::uint32_t fat_sectors, std::uint32_t directory, std::uint32_t difat) {
  std::string header = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(16, '\0');
  zip_test::Put16(header, 0x3E);
  // The version has to agree with the sector size: 3 goes with 512 bytes, 4 with 4096.
  zip_test::Put16(header, shift == 9 ? 3 : 4);
  zip_test::Put16(header, 0xFFFE);
  zip_test::Put16(header, static_cast<std::uint32_t>(shift));
  zip_test::Put16(header, 6);
  header += std::string(6, '\0');
  zip_test::Put32(header, 0);  // directory sectors, which version 3 leaves at 0
  zip_test::Put32(header, fat_sectors);
  zip_test::Put32(header, directory);
  zip_test::Put32(header, 0);
  zip_test::Put32(header, 4096);
  zip_test::Put32(header, kEndOfChain);  // no mini FAT
  zip_test::Put32(header, 0);
  zip_test::Put32(header, difat);
  zip_test::Put32(header, difat == kEndOfChain ? 0 : 1);
  // The header itself lists up to 109 sectors of the FAT, here numbered from 0. The list starts at
  // 0x4C and its 436 bytes end the header at exactly 512. Any further FAT sector has to be named
  // in a DIFAT sector.
  for (std::uint32_t i = 0; i < 109; ++i) zip_test::Put32(header, i < fat_sectors ? i : kNone);
  return header;
}

// Puts together a sound file with one FAT sector, which the fault cases then damage. The directory
// has to stay small enough for that single FAT to describe it.
Compound MakeCompound(int shift, const std::vector<Entry>& entries) {
  Compound file{std::size_t{1} << shift, {}};
  const std::size_t per_sector = file.sector_size / 128;
  // Rounds up to whole sectors: 22 entries need 6 sectors of 512 bytes, at 4 entries each, but a
  // single one of 4096, which holds 32.
  const auto directory_sectors = static_cast<std::uint32_t>((entries.size() + per_sector - 1) / per_sector);
  file.bytes = Header(shift, 1, 1, kEndOfChain);
  // The header is 512 bytes at either size; with 4096-byte sectors the rest of its room is filled
  // with zeros.
  file.bytes.resize(file.SectorAt(0), '\0');
  // Bytes of 0xFF make every entry of the FAT read as a free sector until it is set below.
  file.bytes += std::string(file.sector_size, '\xFF');
  file.SetNext(0, kFatSector);
  // The directory starts at sector 1, as the header says, and each sector leads to the next, the
  // last to the end mark.
  for (std::uint32_t i = 1; i <= directory_sectors; ++i)
    file.SetNext(i, i < directory_sectors ? i + 1 : kEndOfChain);
  std::string directory;
  for (const Entry& entry : entries) directory += DirectoryEntry(entry);
  // The unused slots of the last sector become zeros, whose type 0 means an empty entry.
  directory.resize(directory_sectors * file.sector_size, '\0');
  file.bytes += directory;
  return file;
}

CompoundKind KindOf(const std::string& bytes) {
  MemorySource source(bytes);
  return tables::KindOfCompoundFile(source);
}

struct KindCase {
  const char* name;
  std::vector<Entry> entries;
  CompoundKind kind;
};

std::vector<Entry> WorkbookInAStorage() {
  std::vector<Entry> entries = Top({"ObjectPool", "WordDocument"});
  // ObjectPool becomes a storage whose child is entry 3, the Workbook appended below. No entry at
  // the top leads to it, so it is found only by going down into the storage or by scanning the
  // directory flat, and neither may count it.
  entries[1].type = 1;
  entries[1].child = 3;
  entries.push_back({"Workbook"});
  return entries;
}

std::vector<Entry> ManyStreamsThenBook() {
  std::vector<std::string> names;
  // With the root and "Book" this makes 22 entries. "Book" is entry 21, in the sixth 512-byte
  // sector, so it is seen only if the directory's chain is followed to its end.
  for (int i = 0; i < 20; ++i) names.push_back("Stream" + std::to_string(i));
  names.push_back("Book");
  return Top(names);
}

// The tree as a tree: the root's child in the middle, the others to its left and right.
std::vector<Entry> EncryptedAsATree() {
  // The literal is split after \x06 because the D and a that follow are hex digits and would be
  // taken into the escape.
  std::vector<Entry> entries = Top({"EncryptedPackage",
                                    "\x06"
                                    "DataSpaces",
                                    "EncryptionInfo"});
  // Entry 2 becomes the middle, with 1 on its left and 3 on its right. The right link that Top
  // gave entry 1 has to go, or 1 and 2 would point at each other and the tree would loop.
  entries[0].child = 2;
  entries[1].right = kNone;
  entries[2].type = 1;
  entries[2].left = 1;
  entries[2].right = 3;
  return entries;
}

// Each directory is paired with a shift of the sector size, 9 for 512 bytes and 12 for 4096, so
// both layouts have to give the same answer.
class CompoundKinds : public testing::TestWithParam<std::tuple<KindCase, int>> {};

TEST_P(CompoundKinds, AreToldByTheStreamsAtTheTop) {
  const auto& [kind_case, shift] = GetParam();
  EXPECT_EQ(KindOf(MakeCompound(shift, kind_case.entries).bytes), kind_case.kind);
}

// An encrypted workbook needs more than "EncryptionInfo", which alone counts as another kind, and
// names match whatever their case. The same directory is tried as a chain and as a tree, since the
// order of the links must not matter.
INSTANTIATE_TEST_SUITE_P(
    Directories, CompoundKinds,
    testing::Combine(
        testing::Values(
            KindCase{"Encrypted",
                     Top({"\x06"
                          "DataSpaces",
                          "EncryptionInfo", "EncryptedPackage"}),
                     CompoundKind::kEncryptedWorkbook},
            KindCase{"EncryptedAsATree", EncryptedAsATree(), CompoundKind::kEncryptedWorkbook},
            KindCase{"Workbook", Top({"\x05SummaryInformation", "Workbook"}), CompoundKind::kBinaryWorkbook},
            KindCase{"Book", Top({"Book"}), CompoundKind::kBinaryWorkbook},
            KindCase{"WorkbookInCapitals", Top({"WORKBOOK"}), CompoundKind::kBinaryWorkbook},
            KindCase{"BookAfterManyStreams", ManyStreamsThenBook(), CompoundKind::kBinaryWorkbook},
            KindCase{"EncryptionInfoAlone", Top({"EncryptionInfo"}), CompoundKind::kOther},
            KindCase{"Document", Top({"WordDocument", "1Table"}), CompoundKind::kOther},
            KindCase{"WorkbookInAStorage", WorkbookInAStorage(), CompoundKind::kOther},
            KindCase{"Empty", Top({}), CompoundKind::kOther}),
        testing::Values(9, 12)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == 9 ? "In512" : "In4096");
    });

TEST(CompoundFile, TellsTheOfficeSuitesBinaryWorkbook) {
  const std::string bytes = zip_test::Fixture("clients.xls");
  // The first look tells only that it is a compound file; the directory then has to be read to
  // tell which kind.
  EXPECT_EQ(tables::KindOfFile(bytes), tables::FileKind::kCompoundFile);
  EXPECT_EQ(KindOf(bytes), CompoundKind::kBinaryWorkbook);
}

// 110 sectors of the table: the last named in a DIFAT sector, and the directory in a sector that
// only it describes.
TEST(CompoundFile, FollowsTheDifatToTheTablesLaterSectors) {
  // Sectors 0 to 109 hold the FAT, so the DIFAT sector comes right after them.
  constexpr std::uint32_t kDifat = 110;
  // A FAT sector describes 128 sectors, so the first 109 reach up to sector 13951. Sector 13952 is
  // the first that only the 110th describes, and a reader that stops at the header's list cannot
  // follow the directory.
  constexpr std::uint32_t kDirectory = 109 * 128;
  Compound file{512, Header(9, 110, kDirectory, kDifat)};
  // Extends the file to the end of the directory's sector, about 7 MB, nearly all zeros.
  file.bytes.resize(file.SectorAt(kDirectory + 1), '\0');
  std::string difat(512, '\xFF');
  // The first slot names FAT sector 109, the one for which the header has no room. The last four
  // bytes of a DIFAT sector, at 508, name the next one, here none.
  zip_test::Set32(difat, 0, 109);
  zip_test::Set32(difat, 508, kEndOfChain);
  file.bytes.replace(file.SectorAt(kDifat), 512, difat);
  // The first entry of FAT sector 109 stands for sector 109 * 128, the directory's.
  zip_test::Set32(file.bytes, file.SectorAt(109), kEndOfChain);  // the directory's one sector
  const std::string directory = DirectoryEntry(Top({"Workbook"})[0]) + DirectoryEntry(Top({"Workbook"})[1]);
  file.bytes.replace(file.SectorAt(kDirectory), directory.size(), directory);
  EXPECT_EQ(KindOf(file.bytes), CompoundKind::kBinaryWorkbook);
}

struct FaultCase {
  const char* name;
  std::vector<Entry> entries;
  // Applied to a sound file that is built anew for each case, so what a case changes is the only
  // fault.
  std::function<void(Compound&)> damage;
  // The text after the prefix common to all these errors. The whole message is compared, not a
  // part of it.
  std::string message;
  // The offset the error must name. For a broken chain or tree it is the header field where the
  // directory starts, 0x30, not the sector where the fault was met.
  std::int64_t byte;
};

class CompoundFault : public testing::TestWithParam<FaultCase> {};

TEST_P(CompoundFault, IsRefusedWithItsPlace) {
  // Sectors of 512 bytes throughout, so the cases can rely on four entries to a sector and on the
  // directory starting at sector 1.
  Compound file = MakeCompound(9, GetParam().entries);
  GetParam().damage(file);
  MemorySource source(file.bytes);
  try {
    tables::KindOfCompoundFile(source);
    ADD_FAILURE() << "read";
  } catch (const tables::TableError& error) {
    EXPECT_EQ(error.what(), "the compound file is damaged: " + GetParam().message);
    EXPECT_EQ(error.Where().byte, GetParam().byte);
  }
}

// DirectoryChainBack uses the six-sector directory, so the walk goes 1, 2, 3 and back to 2: a loop
// that does not pass through its start. The tree cases change one link of an entry at 128 times
// its index: entry 1 gets itself as right sibling, entry 2 gets 9 as left, past the four slots of
// the one sector.
INSTANTIATE_TEST_SUITE_P(
    Damaged, CompoundFault,
    testing::Values(
        FaultCase{"DirectoryChainToItself", Top({"Workbook"}), [](Compound& f) { f.SetNext(1, 1); },
                  "the chain of its directory's sectors loops", 0x30},
        FaultCase{"DirectoryChainBack", ManyStreamsThenBook(), [](Compound& f) { f.SetNext(3, 2); },
                  "the chain of its directory's sectors loops", 0x30},
        FaultCase{"DirectoryChainOutOfTheFile", Top({"Workbook"}), [](Compound& f) { f.SetNext(1, 500); },
                  "a chain of sectors leaves the file", 0x30},
        FaultCase{"DirectoryChainToAFreeSector", Top({"Workbook"}), [](Compound& f) { f.SetNext(1, kNone); },
                  "a chain of sectors leaves the file", 0x30},
        FaultCase{"DirectoryOutOfTheFile", Top({"Workbook"}),
                  [](Compound& f) { zip_test::Set32(f.bytes, 0x30, 3); },
                  "a chain of sectors leaves the file", 0x30},
        FaultCase{"HeaderCutOff", Top({"Workbook"}), [](Compound& f) { f.bytes.resize(300); },
                  "it ends inside its header", 0},
        FaultCase{"OtherSectorSize", Top({"Workbook"}),
                  [](Compound& f) { zip_test::Set16(f.bytes, 0x1E, 10); },
                  "its sectors are neither 512 nor 4096 bytes", 0x1E},
        FaultCase{"NoByteOrder", Top({"Workbook"}),
                  [](Compound& f) { zip_test::Set16(f.bytes, 0x1C, 0xFEFF); },
                  "its header names no byte order", 0x1C},
        FaultCase{"MoreTableSectorsThanTheFileHas", Top({"Workbook"}),
                  [](Compound& f) { zip_test::Set32(f.bytes, 0x2C, 3); },
                  "it names more sectors of its table than it has", 0x2C},
        FaultCase{"DifatCutOff", Top({"Workbook"}),
                  [](Compound& f) {
                    // The file is first grown to 120 sectors, so that 110 FAT sectors could fit
                    // and the count is not refused as in the case above. The header lists 109 of
                    // them and its DIFAT chain is empty, so the last one cannot be found.
                    f.bytes.resize(f.SectorAt(120), '\0');
                    zip_test::Set32(f.bytes, 0x2C, 110);
                  },
                  "its table of sectors is cut off", 0x44},
        FaultCase{"TreeToItself", Top({"Stream", "Workbook"}),
                  [](Compound& f) { zip_test::Set32(f.bytes, f.SectorAt(1) + 128 + 0x48, 1); },
                  "the tree of its directory loops or leaves it", 0x30},
        FaultCase{"TreeOutOfTheDirectory", Top({"Stream", "Workbook"}),
                  [](Compound& f) { zip_test::Set32(f.bytes, f.SectorAt(1) + 2 * 128 + 0x44, 9); },
                  "the tree of its directory loops or leaves it", 0x30},
        FaultCase{"NoRoot", Top({"Workbook"}), [](Compound& f) { f.bytes[f.SectorAt(1) + 0x42] = 1; },
                  "its directory has no root", 0x30}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
