// A workbook run through the tier on one thread: what each kind of cell enters, the header below
// a title, the result cells among the sheet's own, every other part as it stood, a result fed
// back, and the workbook's faults.

#include "tables/workbook_pass.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "calc/unicode_text.h"
#include "cli/zlib_compression.h"
#include "tables/sheet_row_writer.h"
#include "tables/table_error.h"
#include "tables/table_pass.h"
#include "tests/tables/tables_test_support.h"
#include "tests/tables/zip_test_support.h"

namespace {

using Parts = std::map<std::string, std::string>;

const tables::Compression kZlib = cli::ZlibCompression();

// Writes the parts in the order given, one entry at a time between Begin and End, with one
// deflater for the whole archive. The bytes are complete only after Finish, which gets the names
// in the order they were written.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& parts) {
  zip_test::StringSink sink;
  const std::unique_ptr<tables::Deflater> deflater = kZlib.deflater();
  tables::ZipWriter writer(sink, *deflater);
  std::vector<std::string> order;
  for (const auto& [name, bytes] : parts) {
    writer.Begin(name, tables::ZipEntry{});
    writer.Write(bytes);
    writer.End();
    order.push_back(name);
  }
  writer.Finish(order);
  return sink.bytes;
}

// Keyed by name, so comparing two results compares the parts' contents and not their order or how
// they were compressed.
Parts Unzip(const std::string& bytes) {
  tables::MemorySource source(bytes);
  const tables::ZipArchive archive(source);
  const std::unique_ptr<tables::Inflater> inflater = kZlib.inflater();
  Parts parts;
  for (const tables::ZipEntry& entry : archive.Entries()) {
    // One inflater serves the entries in turn, so it has to forget the last stream before it
    // starts on the next.
    inflater->Reset();
    parts[entry.name] = tables::ReadWholeEntry(archive, entry, *inflater, 1 << 24);
  }
  return parts;
}

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Used twice: as the namespace of the r: prefix in the workbook part, and as the stem of each
// relationship's Type in Rels.
constexpr const char* kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string Rels(const std::vector<std::pair<std::string, std::string>>& targets) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  // Ids are numbered by position, so the first target is rId1. The sheets in Workbook refer to
  // rId1 and rId2, so the two worksheets have to stay first in its list, notes before clients.
  int id = 1;
  for (const auto& [type, target] : targets)
    xml += "<Relationship Id=\"rId" + std::to_string(id++) + "\" Type=\"" + kRelationships + "/" + type +
           "\" Target=\"" + target + "\"/>";
  return xml + "</Relationships>";
}

// A workbook as a writer might lay it out: the clients on its second sheet, whose part has a
// name of its own; shared strings with runs of rich text and a phonetic guide; the styles before
// the sheets.
std::string Workbook(const std::string& clients_sheet) {
  // Cells name these by index from 0: 0 is 客户, joined from two runs and without its phonetic guide
  // kehu, 3 keeps its trailing space, 4 is A&1 once unescaped, and 5 is 张三. A cell that names 6 or
  // more has no string.
  const std::string strings =
      std::string("<sst xmlns=\"") + kMain + "\" count=\"6\" uniqueCount=\"6\">" +
      "<si><r><t>客</t></r><r><rPr><b/></rPr><t>户</t></r><rPh sb=\"0\" eb=\"1\"><t>kehu</t></rPh></si>"
      "<si><t>1.已纳税款</t></si><si><t>应补税款</t></si><si><t xml:space=\"preserve\">备注 </t></si>"
      "<si><t>A&amp;1</t></si><si><t>张三</t></si></sst>";
  // Two fills and two cell formats, so each has the indices 0 and 1, and one added to either gets
  // the index 2. The test of the marked rows counts on these numbers.
  const std::string styles =
      std::string("<styleSheet xmlns=\"") + kMain +
      "\"><fonts count=\"1\"><font/></fonts><fills count=\"2\"><fill><patternFill/></fill>"
      "<fill><patternFill patternType=\"gray125\"/></fill></fills><borders count=\"1\">"
      "<border/></borders><cellStyleXfs count=\"1\"><xf/></cellStyleXfs><cellXfs count=\"2\">"
      "<xf/><xf numFmtId=\"4\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>";
  // The first sheet has one cell of text that names no field, so a run that picks it by default
  // finds no header.
  const std::string notes =
      std::string("<worksheet xmlns=\"") + kMain +
      "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>notes</t></is></c></row>"
      "</sheetData></worksheet>";
  // The two worksheet targets are written differently on purpose: notes relative to xl/, clients
  // as an absolute path from the archive's root. The styles come before the sheets and the shared
  // strings after them, so the reader can't count on meeting a part before the one that needs it.
  return Zip({{"[Content_Types].xml", "<Types/>"},
              {"_rels/.rels", Rels({{"officeDocument", "xl/workbook.xml"}})},
              {"xl/workbook.xml",
               std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelationships +
                   "\"><sheets><sheet name=\"说明\" sheetId=\"1\" r:id=\"rId1\"/><sheet "
                   "name=\"客户\" sheetId=\"2\" r:id=\"rId2\"/></sheets><definedNames><definedName "
                   "name=\"x\">客户!$A$1</definedName></definedNames></workbook>"},
              {"xl/_rels/workbook.xml.rels", Rels({{"worksheet", "worksheets/notes.xml"},
                                                   {"worksheet", "/xl/worksheets/clients.xml"},
                                                   {"sharedStrings", "sharedStrings.xml"},
                                                   {"styles", "styles.xml"}})},
              {"xl/styles.xml", styles},
              {"xl/worksheets/notes.xml", notes},
              {"xl/worksheets/clients.xml", clients_sheet},
              {"xl/sharedStrings.xml", strings}});
}

// A title above the header, a gap of rows, cells without references, each kind of cell, a
// formula with its value and one without, an empty row, merged cells after the rows.
const std::string kClients =
    std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"") + kMain +
    "\"><dimension ref=\"A1:E7\"/><sheetData>"
    "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>客户报表</t></is></c></row>"
    "<row r=\"2\" spans=\"1:5\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\" t=\"s\"><v>1</v></c>"
    "<c r=\"C2\" t=\"s\"><v>2</v></c><c r=\"D2\" t=\"s\"><v>3</v></c></row>"
    "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>4</v></c><c r=\"B3\" s=\"1\"><v>36000</v></c>"
    "<c r=\"C3\"><f>B3/4</f><v>9000</v></c></row>"
    "<row r=\"5\"><c t=\"s\"><v>5</v></c><c t=\"b\"><v>1</v></c><c><v>1E-3</v></c><c r=\"E5\" s=\"1\"/></row>"
    "<row r=\"6\"><c r=\"A6\" t=\"str\"><f>\"x\"</f><v>x</v></c><c r=\"B6\" t=\"e\"><v>#DIV/0!</v></c>"
    "<c r=\"C6\"><f>B6*2</f></c></row>"
    "<row r=\"7\" spans=\"1:5\"><c r=\"E7\" s=\"1\"/></row>"
    "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A1:D1\"/></mergeCells></worksheet>";

// The same rows as a table of text, each cell the text it enters, as a reader of the XML sees it;
// the row the sheet leaves out an empty line.
const std::string kClientsAsText =
    "\xEF\xBB\xBF"
    "客户报表\r\n"
    "客户,1.已纳税款,应补税款,备注 ,\r\n"
    "A&1,36000,9000\r\n"
    "\r\n"
    "张三,TRUE,1E-3,,\r\n"
    "x,#DIV/0!,=B6*2\r\n"
    ",,,,\r\n";

struct Outcome {
  std::string bytes;
  std::uint64_t rows = 0, rows_with_reports = 0;
};

// Step does the work a piece at a time and returns false at the end. The bytes and the two counts
// are taken only then, since before that the archive is unfinished.
Outcome RunWorkbook(const std::string& workbook, const tables::WorkbookChoices& choices) {
  tables::MemorySource source(workbook);
  zip_test::StringSink sink;
  tables::WorkbookPass pass(source, choices, kZlib, tables_test::StandInCodecs(), sink);
  while (pass.Step()) {
  }
  return {sink.bytes, pass.Rows(), pass.RowsWithReports()};
}

tables::WorkbookChoices ClientsSheet(bool as_text = false) {
  tables::WorkbookChoices choices;
  choices.sheet = u"客户";
  choices.as_text = as_text;
  return choices;
}

// The yardstick for the workbook's text output: the same pass that plain tables go through, with
// its default choices. Finish has to follow Feed, as it appends what is still held back to the
// same output.
std::string TableResult(const std::string& table) {
  tables::TablePass pass({}, {}, tables_test::StandInCodecs());
  std::string out;
  pass.Feed(table, out);
  pass.Finish(out);
  return out;
}

// The result's cells from the given row's column on, as a reader of the sheet sees them.
std::vector<std::u16string> Cells(const std::string& result, int row, std::uint32_t from) {
  // Reads the result back with the tier's own readers, from the archive to the workbook's map, the
  // sheet, its shared strings and then its rows. Here from counts columns from 0, so 5 is column
  // F. A row that is absent or ends before that column gives an empty list.
  tables::MemorySource source(result);
  const tables::ZipArchive archive(source);
  const std::unique_ptr<tables::Inflater> inflater = kZlib.inflater();
  const tables::Workbook map = tables::ReadWorkbook(archive, *inflater);
  const tables::Sheet& sheet = tables::ChooseSheet(map, u"客户");
  inflater->Reset();
  const tables::SharedStrings strings(archive, *archive.Find(map.shared_strings), *inflater);
  // The shared strings were read with this same inflater, so it is reset again before the sheet's
  // stream.
  inflater->Reset();
  tables::SheetReader reader(archive, *archive.Find(sheet.part), *inflater, strings);
  tables::RecordBatch batch;
  // The batch is not cleared between calls, so the sheet's rows gather in it and are looked
  // through once the reader is done.
  while (reader.Next(batch, 1 << 20)) {
  }
  std::vector<std::u16string> cells;
  for (const tables::RecordSpan& record : batch.records) {
    // A record's line is the sheet's own row number, so gaps between rows don't shift the rows
    // after them.
    if (record.line != row) continue;
    std::u16string scratch;
    for (std::uint32_t cell = from; cell < record.cell_count; ++cell)
      cells.emplace_back(tables::CellValue(batch.Raw(record, cell), scratch));
  }
  return cells;
}

// A table of text's result cells of a line, from the given column on.
std::vector<std::u16string> TextCells(const std::string& result, std::size_t line, std::size_t from) {
  std::size_t begin = 0;
  for (std::size_t i = 1; i < line; ++i) begin = result.find("\r\n", begin) + 2;
  const std::string text = result.substr(begin, result.find("\r\n", begin) - begin);
  std::vector<std::u16string> cells;
  std::size_t at = 0, column = 0;
  // The end of the text counts as a place where a cell can start, so a trailing comma gives a last
  // empty cell: for "a," the cells start at 0 and 2, and the second is empty.
  while (at <= text.size()) {
    std::size_t end = at;
    std::string cell;
    if (at < text.size() && text[at] == '"') {
      // A doubled quote stands for one, and a single quote closes the cell. For "a""b",c the cell
      // is a"b, and end stops at index 6, the comma. The plain branch leaves end at the comma too,
      // so one step past it starts the next cell either way.
      for (end = at + 1; end < text.size(); ++end) {
        if (text[end] == '"' && end + 1 < text.size() && text[end + 1] == '"') {
          cell += '"';
          ++end;
        } else if (text[end] == '"') {
          ++end;
          break;
        } else {
          cell += text[end];
        }
      }
    } else {
      end = std::min(text.find(',', at), text.size());
      cell = text.substr(at, end - at);
    }
    if (column++ >= from) cells.push_back(calc::FromUtf8(cell));
    at = end + 1;
  }
  return cells;
}

TEST(WorkbookPass, ATableOfTextOfTheSheetIsTheResultOfItsRowsAsText) {
  const Outcome run = RunWorkbook(Workbook(kClients), ClientsSheet(true));
  EXPECT_EQ(run.bytes, TableResult(kClientsAsText));
  // Rows 3, 5 and 6 count. The title, the header, the missing row 4 and row 7, whose only cell is
  // empty, do not. Rows 5 and 6 are the two with reports.
  EXPECT_EQ(run.rows, 3u);
  EXPECT_EQ(run.rows_with_reports, 2u);
}

TEST(WorkbookPass, TheResultCellsStandAfterTheLastUsedColumnAsTheTextResultHasThem) {
  const std::string workbook = Workbook(kClients);
  const Outcome run = RunWorkbook(workbook, ClientsSheet());
  const std::string text = RunWorkbook(workbook, ClientsSheet(true)).bytes;
  // The sheet uses A to E, so the results begin at index 5 and their ten columns are F to O.
  // Checking the size first keeps two empty lists from passing as equal.
  ASSERT_EQ(Cells(run.bytes, 2, 5).size(), 10u);
  EXPECT_EQ(Cells(run.bytes, 2, 5), TextCells(text, 2, 5));
  // Amounts are numbers, as short as they read back the same; texts stay texts.
  for (const auto& [row, line] : std::vector<std::pair<int, std::size_t>>{{3, 3}, {5, 5}, {6, 6}}) {
    const std::vector<std::u16string> written = TextCells(text, line, 5);
    // What the sheet should hold, built from the text result: a cell that is a plain amount in its
    // shortest form, such as 1000 for 1000.00, and any other cell as it is. Empty cells at the end
    // are dropped, as the sheet's record stops at its last written cell. Row and line numbers
    // agree because the missing row 4 is an empty line in the text.
    std::vector<std::u16string> expected;
    for (const std::u16string& cell : written) {
      const std::optional<std::string> number = tables::SheetNumberOf(cell);
      expected.push_back(number ? calc::FromUtf8(*number) : cell);
    }
    while (!expected.empty() && expected.back().empty()) expected.pop_back();
    EXPECT_EQ(Cells(run.bytes, row, 5), expected) << "row " << row;
  }
  // A row with nothing but an empty styled cell is left without results.
  EXPECT_TRUE(Cells(run.bytes, 7, 5).empty());
}

TEST(WorkbookPass, EveryOtherPartAndEveryCellOfTheSheetStaysAsItStood) {
  const std::string workbook = Workbook(kClients);
  const Parts before = Unzip(workbook);
  const Parts after = Unzip(RunWorkbook(workbook, ClientsSheet()).bytes);
  ASSERT_EQ(before.size(), after.size());
  for (const auto& [name, bytes] : before) {
    // These two are the parts a run may change: the sheet gets the result cells, the styles the
    // mark for rows with reports.
    if (name == "xl/worksheets/clients.xml" || name == "xl/styles.xml") continue;
    EXPECT_EQ(after.at(name), bytes) << name;
  }
  const std::string& sheet = after.at("xl/worksheets/clients.xml");
  // Rows 1 and 7 get no results and so are looked for whole, row 7 with its spans. Row 3 gains
  // cells, so only its own cells are looked for, the formula together with its stored value.
  for (const char* kept :
       {"<c r=\"B3\" s=\"1\"><v>36000</v></c>", "<c r=\"C3\"><f>B3/4</f><v>9000</v></c>",
        "<row r=\"7\" spans=\"1:5\"><c r=\"E7\" s=\"1\"/></row>", "<mergeCell ref=\"A1:D1\"/>",
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>客户报表</t></is></c></row>"})
    EXPECT_NE(sheet.find(kept), std::string::npos) << kept;
  // Five columns and ten of results make fifteen, so the stated extent now ends at O; the rows are
  // as before.
  EXPECT_NE(sheet.find("<dimension ref=\"A1:O7\"/>"), std::string::npos);
  // The rows that get cells lose only their hint of which columns they use.
  EXPECT_NE(sheet.find("<row r=\"2\"><c r=\"A2\""), std::string::npos);
}

TEST(WorkbookPass, TheRowsWithReportsHaveTheirResultCellsMarked) {
  const Parts after = Unzip(RunWorkbook(Workbook(kClients), ClientsSheet()).bytes);
  const std::string& styles = after.at("xl/styles.xml");
  // The added format and fill each take the next free index, 2, which is the s that the marked
  // cells then carry.
  EXPECT_NE(styles.find("<cellXfs count=\"3\">"), std::string::npos);
  EXPECT_NE(styles.find("fillId=\"2\""), std::string::npos);
  EXPECT_NE(styles.find("FFFDE7E9"), std::string::npos);
  const std::string& sheet = after.at("xl/worksheets/clients.xml");
  // F5 and O6 are the first and the last result column, one in each row with reports. Row 3 has
  // none, so its F3 must not carry the mark.
  EXPECT_NE(sheet.find("<c r=\"F5\" s=\"2\""), std::string::npos);
  EXPECT_NE(sheet.find("<c r=\"O6\" s=\"2\""), std::string::npos);
  EXPECT_EQ(sheet.find("<c r=\"F3\" s=\"2\""), std::string::npos);
}

TEST(WorkbookPass, AWorkbookWithoutReportsKeepsItsStyles) {
  std::string clean = kClients;
  // Cuts out the two rows with reports, each from its opening tag through the six characters of
  // its closing tag. Row 3 still gets results, so the sheet changes while the styles must not,
  // although the styles part comes first in the archive.
  for (const std::string row : {"5", "6"}) {
    const std::size_t begin = clean.find("<row r=\"" + row + "\"");
    clean.erase(begin, clean.find("</row>", begin) + 6 - begin);
  }
  const std::string workbook = Workbook(clean);
  EXPECT_EQ(Unzip(RunWorkbook(workbook, ClientsSheet()).bytes).at("xl/styles.xml"),
            Unzip(workbook).at("xl/styles.xml"));
}

TEST(WorkbookPass, AResultFedBackIsComputedAfreshInPlace) {
  const std::string first = RunWorkbook(Workbook(kClients), ClientsSheet()).bytes;
  const Outcome again = RunWorkbook(first, ClientsSheet());
  // The second run must find its own columns F to O and write over them. Ten more columns after O,
  // or a second fill or format in the styles, would show as a difference here.
  EXPECT_EQ(Unzip(again.bytes), Unzip(first));
  EXPECT_EQ(again.rows, 3u);
}

TEST(WorkbookPass, TheFirstSheetWithCellsIsRunWhereNoneIsChosen) {
  // The first sheet, of notes, names no field.
  try {
    // With no sheet chosen the notes are taken, and as they have no header to go by, the error
    // lists the sheets to choose from.
    RunWorkbook(Workbook(kClients), {});
    FAIL() << "the notes were run";
  } catch (const tables::TableError& error) {
    EXPECT_NE(std::string(error.what()).find("the workbook's sheets are \"说明\", \"客户\""),
              std::string::npos)
        << error.what();
  }
  tables::WorkbookChoices second;
  // No sheet is named 2, so it is taken as a position, counted from 1. The whole archives are
  // compared byte for byte, so equal input also has to give equal output bytes.
  second.sheet = u"2";
  EXPECT_EQ(RunWorkbook(Workbook(kClients), second).bytes,
            RunWorkbook(Workbook(kClients), ClientsSheet()).bytes);
}

TEST(WorkbookPass, AFaultySheetIsRefusedWithItsPlace) {
  struct Case {
    std::string from, to, message;
  };
  // Each case changes one place. The six shared strings end at index 5, so 9 is none. Row 4 would
  // follow row 5. Column G lies past E, the stated last column, among the columns where results
  // go. The last declares an entity that nothing uses, and the declaration alone is refused.
  const std::vector<Case> cases = {
      {"<v>5</v>", "<v>9</v>", "names the shared string \"9\", which the workbook does not have"},
      {"<row r=\"6\">", "<row r=\"4\">", "the sheet's rows are out of order"},
      {"<c r=\"E7\" s=\"1\"/>", "<c r=\"G7\" s=\"1\"/>",
       "the cell G7 stands beyond the sheet's stated extent"},
      {"<dimension ref=\"A1:E7\"/>", "<!DOCTYPE x [<!ENTITY a \"b\">]><dimension ref=\"A1:E7\"/>",
       "document type declaration"},
  };
  for (const Case& c : cases) {
    std::string sheet = kClients;
    // The text to replace has to occur in the sheet: if it did not, replace would throw
    // std::out_of_range, which the catch below doesn't take, and the test would fail.
    sheet.replace(sheet.find(c.from), c.from.size(), c.to);
    try {
      RunWorkbook(Workbook(sheet), ClientsSheet());
      ADD_FAILURE() << c.message;
    } catch (const tables::TableError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  try {
    tables::WorkbookChoices missing;
    // Neither a sheet's name nor a position, as there are two sheets.
    missing.sheet = u"3";
    RunWorkbook(Workbook(kClients), missing);
    ADD_FAILURE() << "no third sheet";
  } catch (const tables::TableError& error) {
    EXPECT_NE(std::string(error.what()).find("has no sheet \"3\"; its sheets are \"说明\", \"客户\""),
              std::string::npos)
        << error.what();
  }
}

TEST(SheetNumber, IsThePlainAmountWithoutTheZerosThatDoNotChangeIt) {
  // The amount is kept digit by digit: 317.070000000000000007 has more digits than a double holds
  // and must come back unchanged. Zero loses its sign, and a bare leading or trailing point is
  // tidied, .5 to 0.5 and 1000. to 1000. Grouping commas, units and exponents make it no amount. A
  // 1 with 299 zeros, 300 digits, is still a number; one digit more is not.
  const std::vector<std::pair<std::u16string, std::optional<std::string>>> cases = {
      {u"1000.00", "1000"},
      {u"12222.21", "12222.21"},
      {u"-0.50", "-0.5"},
      {u"0.00", "0"},
      {u"-0.00", "0"},
      {u"007", "7"},
      {u".5", "0.5"},
      {u"1000.", "1000"},
      {u"1200元", std::nullopt},
      {u"1,000.00", std::nullopt},
      {u"", std::nullopt},
      {u"-", std::nullopt},
      {u"1E3", std::nullopt},
      {u"76.95999999999999", "76.95999999999999"},
      {u"317.070000000000000007", "317.070000000000000007"},
      {u"0.000000000000001", "0.000000000000001"},
      {u"1" + std::u16string(299, u'0'), "1" + std::string(299, '0')},
      {u"1" + std::u16string(300, u'0'), std::nullopt},
  };
  for (const auto& [text, number] : cases)
    EXPECT_EQ(tables::SheetNumberOf(text), number) << calc::ToUtf8(text);
}

}  // namespace
