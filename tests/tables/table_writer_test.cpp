// The result table: the input's cells kept as they stood, short rows filled up, the nine
// texts and the reports after them, quoting where a cell needs it, the delimiter, line end,
// mark and encoding asked for; read back by the reader, every row gives its row's run.
#include "tables/table_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "calc/unicode_text.h"
#include "tables/row_sheet.h"
#include "tables/table_reader.h"
#include "tests/tables/tables_test_support.h"
#include "tests/test_support.h"

namespace {

using tables::Delimiter;
using tables::Encoding;
using tables::LineEnd;
using tables::WriteFormat;

// Ten headings, one for each of the nine texts and one for the reports, without a leading comma or
// a line end: each test puts these around them. The commas are fixed, so the constant fits only
// results delimited by commas.
constexpr const char* kHeadings =
    "1.已纳税款,2.应补税款,3.应纳税款,4.应税所得,5.税前扣除,6.其它扣除,7.含税收入,8.免税收入,9.收入合计,"
    "错误信息";

// What the tier makes of a table: the header matched, the result's header and rows written.
struct Written {
  // Header and rows together. After a fault it still holds what was written before the row at
  // fault.
  std::string bytes;
  // Neither count includes the header, nor a record whose cells are all empty.
  std::size_t rows = 0, rows_with_reports = 0;
  // Holds only the error that Rows hands back with its output. An exception thrown by the reader,
  // MatchColumns or Header is not caught here and goes on to the test.
  std::optional<tables::TableError> error;
};

// Feeds the whole table at once, so one batch holds the header as record 0 and the rows from
// record 1. Without a format given, the result takes the table's own delimiter and line end and
// keeps the other defaults of WriteFormat.
Written WriteTable(std::string_view table, std::optional<WriteFormat> format = std::nullopt) {
  tables::TableReader reader({}, tables_test::StandInCodecs());
  tables::RecordBatch batch;
  reader.Feed(table, batch);
  reader.Finish(batch);
  std::vector<std::u16string> headings;
  std::u16string scratch;
  // A reference into the batch, used again for writer.Header below, so the batch must not change
  // in between. A table without records throws here.
  const tables::RecordSpan& header = batch.records.at(0);
  // One scratch buffer serves all the cells, so each value is copied into a string of its own
  // before the next is read.
  for (std::size_t cell = 0; cell < header.cell_count; ++cell)
    headings.emplace_back(tables::CellValue(batch.Raw(header, cell), scratch));
  WriteFormat chosen;
  chosen.delimiter = *reader.DelimiterFound();
  // A table of a single line without an end has no first line end; LF stands in for it.
  chosen.line_end = reader.FirstLineEnd().value_or(LineEnd::kLf);
  // The writer is told the input's delimiter apart from the result's: cells can be kept as they
  // stood only where the two agree.
  tables::TableWriter writer(tables::MatchColumns(headings), *reader.DelimiterFound(),
                             format.value_or(chosen), tables_test::StandInCodecs());
  Written written;
  written.bytes = writer.Header(batch, header);
  tables::PieceOutput rows = writer.Rows(batch, 1);
  written.bytes += rows.bytes;
  written.rows = rows.rows;
  written.rows_with_reports = rows.rows_with_reports;
  written.error = rows.error;
  return written;
}

TEST(TableWriter, KeepsTheInputCellsAndAddsTheNineTextsAndTheReports) {
  const Written written = WriteTable(
      "编号,姓名,已纳税款,备注\n"
      "7,\"张, 三\",1000,\"说 \"\"好\"\"\"\n"
      "8,李四,\"1.000,00\"\n"
      "9\n");
  // Field 1 is shown as it was entered, 1000 and not 1000.00, while a row without an amount gets
  // 0.00. Row 9 has one cell, so three empty ones fill it up to the header's four before the
  // results start. Row 8's refused amount stands in its result cell, quoted for its comma, and the
  // fields computed from it stay at 0.00.
  EXPECT_EQ(std::string("编号,姓名,已纳税款,备注,") + kHeadings +
                "\n"
                "7,\"张, 三\",1000,\"说 "
                "\"\"好\"\"\",1000,0.00,1000.00,12222.21,42000.00,0.00,54222.21,0.00,54222.21,\n"
                "8,李四,\"1.000,00\",,\"1.000,00\",0.00,0.00,0.00,42000.00,0.00,42000.00,0.00,42000.00,"
                "\"'1.000,00' is not a valid floating point value.\"\n"
                "9,,,,0.00,0.00,0.00,0.00,42000.00,0.00,42000.00,0.00,42000.00,\n",
            written.bytes);
  EXPECT_EQ(3u, written.rows);
  EXPECT_EQ(1u, written.rows_with_reports);
  EXPECT_FALSE(written.error);
}

TEST(TableWriter, WritesARecordOfEmptyCellsBackWithEmptyResultsAndCountsNoClient) {
  const Written written = WriteTable("编号,已纳税款,备注\n1,1000,\n,,\n\n\"\",,\"\"\n,0,\n");
  // Three columns and ten results make 13 cells, hence 12 commas for an empty record, the blank
  // line included. Quoted empty cells are kept with their quotes but still count as empty. A lone
  // 0 is an amount, so the last row gets results; with the first it makes the two rows counted.
  EXPECT_EQ(std::string("编号,已纳税款,备注,") + kHeadings +
                "\n1,1000,,1000,0.00,1000.00,12222.21,42000.00,0.00,54222.21,0.00,54222.21,\n"
                ",,,,,,,,,,,,\n"
                ",,,,,,,,,,,,\n"
                "\"\",,\"\",,,,,,,,,,\n"
                ",0,,0,0.00,0.00,0.00,42000.00,0.00,42000.00,0.00,42000.00,\n",
            written.bytes);
  EXPECT_EQ(2u, written.rows);
  EXPECT_EQ(0u, written.rows_with_reports);
}

// The nine texts and the reports of a result's record (from 0, the header's included).
std::vector<std::string> ResultCells(const std::string& bytes, std::size_t record) {
  const tables_test::ReadTable back = tables_test::ReadInPieces(bytes, 1 << 20);
  const std::vector<std::string>& cells = back.records.at(record).cells;
  // Counting ten cells from the end lets tables with different columns of their own be compared.
  // The cells still have their quotes, so a difference in quoting shows too.
  return std::vector<std::string>(cells.end() - (calc::kFieldCount + 1), cells.end());
}

TEST(TableWriter, EntersMoneyGroupedAsSpreadsheetsSaveItWithoutItsSeparators) {
  const Written grouped = WriteTable("已纳税款,应补税款,税前扣除\n\"36,000.00\",\"-1,234\",\"60,000\"\n");
  const Written plain = WriteTable("已纳税款,应补税款,税前扣除\n36000.00,-1234,60000\n");
  ASSERT_FALSE(grouped.error);
  // The cells themselves are kept as they stood; what the window shows is the same.
  EXPECT_EQ(0u, grouped.bytes.find(std::string("已纳税款,应补税款,税前扣除,") + kHeadings +
                                   "\n\"36,000.00\",\"-1,234\",\"60,000\",36000.00,"))
      << grouped.bytes;
  EXPECT_EQ(ResultCells(plain.bytes, 1), ResultCells(grouped.bytes, 1));
  EXPECT_EQ(0u, grouped.rows_with_reports);
}

// A result fed back, as a bookkeeper does after correcting an amount: its block is computed
// afresh in place, not refused for naming the fields twice.
TEST(TableWriter, ComputesTheBlockOfAResultFedBackAfresh) {
  const std::string table =
      "编号,姓名,已纳税款,其他扣除\r\n1,张三,1000,\r\n2,李四,abc,5\r\n,,,\r\n3,王五\r\n";
  const Written first = WriteTable(table);
  ASSERT_FALSE(first.error) << first.error->what();
  const Written again = WriteTable(first.bytes);
  ASSERT_FALSE(again.error) << again.error->what();
  EXPECT_EQ(first.bytes, again.bytes);
  EXPECT_EQ(3u, again.rows);
  EXPECT_EQ(1u, again.rows_with_reports);

  // Corrected in the table's own column, and in the block where the table has no column: each
  // row as though the table had been made with the corrected amount.
  std::string corrected = first.bytes;
  // Only the first match is replaced, the cell in the table's own column. The block still shows
  // the old abc as field 1, so the run without reports below proves that the table's column goes
  // before the block's.
  corrected.replace(corrected.find("李四,abc"), std::string("李四,abc").size(), "李四,2000");
  // Looked up after the first replacement, which moves everything behind it. Fields 1 to 4 of this
  // row are 0.00, so the first 42000.00 after its start is field 5.
  const std::size_t pretax = corrected.find("42000.00", corrected.find("3,王五,,,"));
  corrected.replace(pretax, 8, "\"60,000.00\"");
  const Written fixed = WriteTable(corrected);
  ASSERT_FALSE(fixed.error) << fixed.error->what();
  const Written made = WriteTable("已纳税款,其他扣除,5\n2000,5,\n,,60000.00\n");
  EXPECT_EQ(0u, fixed.rows_with_reports);
  // Record 0 is the header and record 3 the empty row, so the corrected rows are records 2 and 4;
  // record 1 was left alone.
  EXPECT_EQ(ResultCells(made.bytes, 1), ResultCells(fixed.bytes, 2));
  EXPECT_EQ(ResultCells(made.bytes, 2), ResultCells(fixed.bytes, 4));
  EXPECT_EQ(ResultCells(first.bytes, 1), ResultCells(fixed.bytes, 1));
}

TEST(TableWriter, JoinsTheReportsOfARowWithASpace) {
  const Written written = WriteTable("1,2,5\nx,y,\n");
  // Both reports name x: entering field 2 reads field 1 again and fails there, so y is never
  // reported.
  EXPECT_EQ(std::string("1,2,5,") + kHeadings +
                "\nx,y,,x,y,0.00,0.00,42000.00,0.00,42000.00,0.00,42000.00,"
                "'x' is not a valid floating point value. 'x' is not a valid floating point value.\n",
            written.bytes);
}

TEST(TableWriter, KeepsTheCellsAsTheyStoodWithTheSameDelimiterAndQuotesThemAnewWithAnother) {
  const std::string table = "name\ttax_paid\r\n\"a\"\t\"1\"\"\"\r\n\"x,y\"\t5\r\n";
  const Written same = WriteTable(table);
  // The needless quotes around a stay, because the delimiter is the same. With commas, below, they
  // go, while the cell with a quote in it and x,y need theirs.
  EXPECT_NE(same.bytes.find("\r\n\"a\"\t\"1\"\"\"\t\"1\"\"\"\t"), std::string::npos) << same.bytes;
  EXPECT_NE(same.bytes.find("\r\n\"x,y\"\t5\t5\t"), std::string::npos) << same.bytes;

  WriteFormat comma;
  comma.delimiter = Delimiter::kComma;
  comma.line_end = LineEnd::kLf;
  const Written other = WriteTable(table, comma);
  EXPECT_NE(other.bytes.find("\na,\"1\"\"\",\"1\"\"\",0.00,"), std::string::npos) << other.bytes;
  EXPECT_NE(other.bytes.find("\n\"x,y\",5,5,0.00,5.00,"), std::string::npos) << other.bytes;
  EXPECT_EQ(std::string::npos, other.bytes.find('\r'));
}

TEST(TableWriter, StopsAtARowWiderThanTheHeaderAfterTheRowsBeforeIt) {
  const Written written = WriteTable("姓名,已纳税款\na,1\nb,2,oops\nc,3\n");
  EXPECT_EQ(1u, written.rows);
  ASSERT_TRUE(written.error);
  EXPECT_EQ(3, written.error->Where().line);
  EXPECT_NE(std::string(written.error->what()).find("3 cells, the header only 2"), std::string::npos);
  EXPECT_EQ(std::string::npos, written.bytes.find("oops"));
}

TEST(TableWriter, WritesTheMarkAndTheEncodingAskedFor) {
  const std::string table = "姓名,tax_paid\n张三,1000\n";
  WriteFormat utf8;
  utf8.line_end = LineEnd::kCrLf;
  const Written plain = WriteTable(table, utf8);
  // Copied from the UTF-8 format, so that only encoding and mark differ and the decoded text must
  // equal the plain result.
  WriteFormat utf16 = utf8;
  utf16.encoding = Encoding::kUtf16Be;
  utf16.bom = true;
  const Written written = WriteTable(table, utf16);
  ASSERT_GE(written.bytes.size(), 2u);
  EXPECT_EQ("\xFE\xFF", written.bytes.substr(0, 2));
  std::u16string text;
  calc::DecodeUtf16(std::string_view(written.bytes).substr(2), true, text);
  EXPECT_EQ(plain.bytes, calc::ToUtf8(text));
  EXPECT_NE(plain.bytes.find("错误信息\r\n张三,1000,1000,"), std::string::npos) << plain.bytes;

  // A character the encoding has no bytes for ends the output at its row.
  WriteFormat legacy;
  legacy.encoding = Encoding::kGbk;
  // The first row's character can be written and the second's cannot, which shows that the row
  // before the fault is kept.
  const Written stopped = WriteTable("姓名,tax_paid\n" + std::string("\u4E01") + ",1\n\xC3\xA9,2\n", legacy);
  ASSERT_TRUE(stopped.error);
  EXPECT_EQ(1u, stopped.rows);
  EXPECT_EQ(3, stopped.error->Where().line);
  EXPECT_STREQ("the character U+00E9 \"\u00E9\" cannot be written in GBK", stopped.error->what());
}

TEST(TableWriter, ItsRowsReadBackGiveEachRowsRun) {
  test::SeededRandom random(22);
  static const char* const kCells[] = {"",    "0",     "1000", "1,000.00", "abc",   "12\n34", "\"quoted\"",
                                       "a,b", "1e400", "-7.5", "99999999", "0.005", " 3 ",    "张三"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kCells) - 1);
  std::uniform_int_distribution<int> width(0, 6);
  std::string table = "姓名,已纳税款,2,税前扣除,other_deductions,exempt_income\r\n";
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row < 500; ++row) {
    std::vector<std::string> cells;
    const int count = width(random);
    // A width of 0 still gives one cell, and 5 and 6 both give six. No row is wider than the
    // header, which would end the output early; a single empty cell makes a blank line.
    for (int i = 0; i <= count && i < 6; ++i) cells.push_back(kCells[pick(random)]);
    std::u16string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) line += u',';
      tables::AppendCell(test::U16(cells[i]), Delimiter::kComma, line);
    }
    table += calc::ToUtf8(line) + "\r\n";
    // Filled up only after the line is written, so the table keeps its short rows while the
    // expected cells have the header's width.
    cells.resize(6);
    rows.push_back(cells);
  }
  const Written written = WriteTable(table);
  ASSERT_FALSE(written.error);
  const tables_test::ReadTable back = tables_test::ReadInPieces(written.bytes, 1 << 20);
  ASSERT_EQ(rows.size() + 1, back.records.size());
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const std::vector<std::string>& cells = rows[row];
    const std::vector<std::string>& out = back.records[row + 1].cells;
    // Six cells of input, nine texts and the reports. The fixed indexes below rely on this.
    ASSERT_EQ(16u, out.size()) << "row " << row;
    std::vector<std::u16string> values(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      std::u16string scratch;
      values[i] = std::u16string(tables::CellValue(test::U16(out[i]), scratch));
    }
    for (std::size_t i = 0; i < 6; ++i)
      EXPECT_EQ(cells[i], calc::ToUtf8(values[i])) << "row " << row << " cell " << i;
    bool empty = true;
    for (const std::string& cell : cells) empty = empty && cell.empty();
    if (empty) {
      // No client: no results.
      for (std::size_t i = 6; i < out.size(); ++i) EXPECT_EQ("", out[i]) << "row " << row << " cell " << i;
      continue;
    }
    // The name in cell 0 is no field. The other five go in the order of the header: fields 1, 2,
    // 5, 6 and 8.
    const std::u16string in[] = {test::U16(cells[1]), test::U16(cells[2]), test::U16(cells[3]),
                                 test::U16(cells[4]), test::U16(cells[5])};
    const tables::RowSheet run({in[0], in[1], in[2], in[3], in[4]});
    // Field 1 is at index 6, just after the input's cells, field 9 at 14, and the reports at 15.
    for (int field = 1; field <= calc::kFieldCount; ++field)
      EXPECT_EQ(test::Quoted(run.Text(field)), test::Quoted(values[static_cast<std::size_t>(5 + field)]))
          << "row " << row << " field " << field;
    std::u16string reports;
    for (const std::u16string& report : run.Reports()) reports += (reports.empty() ? u"" : u" ") + report;
    EXPECT_EQ(test::Quoted(reports), test::Quoted(values[15])) << "row " << row;
    // EXPECT does not end the test, so this stops at the first row that differs instead of
    // printing up to 500 of them.
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
