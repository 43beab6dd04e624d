// A workbook around any sheet and any shared strings, run as the batch runs it, as a workbook and
// as a table of text: each run gives its result or a table error (its message UTF-8), never
// anything else. A workbook's result is an archive whose parts read back: its sheet is
// well-formed XML whose rows are the sheet's, with their cells as they were read before the
// result columns; every other part as it was.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calc/unicode_text.h"
#include "cli/zlib_compression.h"
#include "fuzz_support.h"
#include "tables/byte_source.h"
#include "tables/sheet_reader.h"
#include "tables/table_error.h"
#include "tables/workbook_pass.h"
#include "tables/xml_reader.h"
#include "tables/zip_archive.h"
#include "tests/tables/tables_test_support.h"

namespace {

const tables::Compression kZlib = cli::ZlibCompression();

// Holds what is written in memory: the workbook built as input, and later each run's output. The
// member has the parameter's name, so Write needs this-> to reach it.
class StringSink final : public tables::ByteSink {
 public:
  void Write(std::string_view bytes) override { this->bytes.append(bytes); }
  std::string bytes;
};

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string Rels(const std::string& targets) {
  return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + targets +
         "</Relationships>";
}

std::string Relationship(int id, const char* type, const char* target) {
  return "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + kRelationships + "/" + type +
         "\" Target=\"" + target + "\"/>";
}

// Zips fixed parts around the sheet's bytes, which go in as they are, well-formed or not. A null
// strings leaves out both the shared strings part and the relationship that names it; an empty
// string still writes both.
std::string Workbook(const std::string& sheet, const std::string* strings) {
  StringSink sink;
  const std::unique_ptr<tables::Deflater> deflater = kZlib.deflater();
  tables::ZipWriter writer(sink, *deflater);
  const auto part = [&](const char* name, const std::string& bytes) {
    writer.Begin(name, tables::ZipEntry{});
    writer.Write(bytes);
    writer.End();
  };
  part("_rels/.rels", Rels(Relationship(1, "officeDocument", "xl/workbook.xml")));
  // This rId1 is looked up in xl/_rels/workbook.xml.rels, where it leads to the sheet. The rId1 of
  // _rels/.rels is a separate one that leads to this part.
  part("xl/workbook.xml",
       std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelationships +
           "\"><sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  part("xl/_rels/workbook.xml.rels",
       Rels(Relationship(1, "worksheet", "worksheets/sheet1.xml") + Relationship(2, "styles", "styles.xml") +
            (strings != nullptr ? Relationship(3, "sharedStrings", "sharedStrings.xml") : "")));
  part("xl/styles.xml",
       std::string("<styleSheet xmlns=\"") + kMain +
           "\"><fills count=\"1\"><fill/></fills><cellXfs count=\"1\"><xf/></cellXfs></styleSheet>");
  part("xl/worksheets/sheet1.xml", sheet);
  if (strings != nullptr) part("xl/sharedStrings.xml", *strings);
  // A zip archive's directory stands at its end, so the sink holds a readable archive only after
  // Finish.
  writer.Finish({});
  return sink.bytes;
}

void CheckMessage(const tables::TableError& error) {
  const std::string_view message = error.what();
  std::u16string ignored;
  const calc::Decoded decoded = calc::DecodeUtf8(message, ignored);
  FUZZ_CHECK(!decoded.invalid && decoded.consumed == message.size(), "a message that is no UTF-8");
}

// The sheet's records' cells, as the reader reads them, each cut to `width` cells.
std::vector<std::vector<std::u16string>> Rows(const tables::ZipArchive& archive,
                                              const std::string& strings_part, std::size_t width) {
  const std::unique_ptr<tables::Inflater> inflater = kZlib.inflater();
  tables::SharedStrings strings;
  if (const tables::ZipEntry* entry = archive.Find(strings_part))
    strings = tables::SharedStrings(archive, *entry, *inflater);
  // The shared strings may have been inflated with this same inflater, so it is reset before the
  // sheet's own stream.
  inflater->Reset();
  tables::SheetReader reader(archive, *archive.Find("xl/worksheets/sheet1.xml"), *inflater, strings);
  tables::RecordBatch batch;
  std::vector<std::vector<std::u16string>> rows;
  while (reader.Next(batch, 1 << 16)) {
    for (const tables::RecordSpan& record : batch.records) {
      std::vector<std::u16string> cells;
      std::u16string scratch;
      // Cells past width are left out, then the empty ones at the end: with width 4, {a, "", b,
      // "", r} becomes {a, "", b}. The inner empty cell stays so that b keeps its column, and a
      // row compares equal whether or not its trailing empty cells were written.
      for (std::size_t cell = 0; cell < record.cell_count && cell < width; ++cell)
        cells.emplace_back(tables::CellValue(batch.Raw(record, cell), scratch));
      while (!cells.empty() && cells.back().empty()) cells.pop_back();
      rows.push_back(std::move(cells));
    }
    batch.Clear();
  }
  return rows;
}

}  // namespace

// The input is spent in order: whether there are shared strings, two bytes for the sheet's length,
// the sheet, and the rest as the strings. A length beyond the input takes what is left and leaves
// the strings empty.
FUZZ_TARGET(choices) {
  const bool with_strings = choices.Below(2) == 1;
  const std::size_t sheet_length = choices.Raw<std::uint16_t>();
  std::string sheet, strings;
  for (std::size_t i = 0; i < sheet_length && !choices.Empty(); ++i)
    sheet += static_cast<char>(choices.Byte());
  while (!choices.Empty()) strings += static_cast<char>(choices.Byte());
  const std::string workbook = Workbook(sheet, with_strings ? &strings : nullptr);

  for (const bool as_text : {false, true}) {
    tables::MemorySource source(workbook);
    StringSink out;
    tables::WorkbookChoices chosen;
    chosen.as_text = as_text;
    // Declared outside the try because the comparison of rows needs it after the pass is gone.
    std::size_t carried = 0;
    try {
      tables::WorkbookPass pass(source, chosen, kZlib, tables_test::StandInCodecs(), out);
      carried = pass.Opening().plan.carried;
      while (pass.Step()) {
      }
    } catch (const tables::TableError& error) {
      // A refusal settles this run only, and a form still to come is run all the same. Any other
      // exception passes this handler and leaves the target.
      CheckMessage(error);
      continue;
    }
    if (as_text) {
      std::u16string ignored;
      const calc::Decoded decoded = calc::DecodeUtf8(out.bytes, ignored);
      FUZZ_CHECK(!decoded.invalid && decoded.consumed == out.bytes.size(),
                 "a table of text that is no UTF-8");
      continue;
    }
    // The result reads back: the same parts, the sheet well-formed, its rows those read before.
    tables::MemorySource result_source(out.bytes);
    const tables::ZipArchive before(source), after(result_source);
    FUZZ_CHECK(before.Entries().size() == after.Entries().size(), "parts lost or added");
    const std::unique_ptr<tables::Inflater> inflater = kZlib.inflater();
    for (const tables::ZipEntry& entry : after.Entries()) {
      inflater->Reset();
      const std::string bytes = tables::ReadWholeEntry(after, entry, *inflater, 1 << 26);
      if (entry.name == "xl/worksheets/sheet1.xml") {
        tables::XmlReader xml;
        xml.Feed(bytes);
        xml.Finish();
        // A TableError is no allowed refusal here: the pass has already accepted the workbook, so
        // an error in reading its result becomes a failed check.
        try {
          while (xml.Next() != tables::XmlReader::Token::kEnd) {
          }
        } catch (const tables::TableError& error) {
          FUZZ_CHECK(false, std::string("the result's sheet is no XML: ") + error.what());
        }
      } else if (entry.name != "xl/styles.xml") {
        // The styles part may differ, so it is only inflated above and not compared. The inflater
        // has just read the result's part and is reset again for the original's.
        inflater->Reset();
        FUZZ_CHECK(bytes == tables::ReadWholeEntry(before, *before.Find(entry.name), *inflater, 1 << 26),
                   "a part changed: " + entry.name);
      }
    }
    // Cutting at carried keeps added columns out of the comparison. Rows left without cells still
    // count, so even with carried at 0 a lost or extra row is found.
    FUZZ_CHECK(Rows(before, "xl/sharedStrings.xml", carried) == Rows(after, "xl/sharedStrings.xml", carried),
               "the sheet's cells changed");
  }
}
