// A table run through on one thread as its pieces come: the same result whatever the pieces,
// the result's form settled once the encoding is known or a MiB has come, the rows before a
// fault kept, every row shown to the observer; the result's form from the choices and the
// table; a fault's message with its place.
#include "tables/table_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/row_sheet.h"
#include "tables/table_error.h"
#include "tests/tables/tables_test_support.h"
#include "tests/test_support.h"

namespace {

using tables::Delimiter;
using tables::Encoding;
using tables::FormatChoices;
using tables::LineEnd;
using tables::TablePass;

struct Passed {
  std::string bytes;
  std::uint64_t rows = 0, rows_with_reports = 0;
  std::string error;  // the placed message of the fault, if one came
};

Passed Pass(std::string_view table, std::size_t piece, const FormatChoices& chosen = {},
            tables::RowObserver* observer = nullptr, const tables::ReadChoices& read = {}) {
  TablePass pass(read, chosen, tables_test::StandInCodecs());
  pass.SetObserver(observer);
  Passed passed;
  try {
    for (std::size_t at = 0; at < table.size(); at += piece)
      pass.Feed(table.substr(at, std::min(piece, table.size() - at)), passed.bytes);
    pass.Finish(passed.bytes);
  } catch (const tables::TableError& error) {
    passed.error = tables::PlacedMessage("t.csv", error);
  }
  passed.rows = pass.Rows();
  passed.rows_with_reports = pass.RowsWithReports();
  return passed;
}

std::string Gbk(char16_t c) { return tables_test::StandInCodec::BytesOf(c); }

// A table with what a reader must keep apart: quotes, line breaks and delimiters in cells, a
// failing amount, a short row, Chinese.
std::string MixedTable(int rows) {
  std::string table = "编号,姓名,已纳税款,应补税款,备注\r\n";
  for (int row = 0; row < rows; ++row) {
    table += std::to_string(row) + ",\"张,三\"," +
             (row % 7 == 0 ? "\"1.000,00\"" : std::to_string(row * 13)) + "," + std::to_string(row % 5) +
             (row % 11 == 0 ? "" : ",\"第一行\r\n第二行 \"\"引号\"\"\"") + "\r\n";
  }
  return table;
}

TEST(TablePass, GivesTheSameResultWhateverThePieces) {
  const std::string table = MixedTable(300);
  const Passed whole = Pass(table, table.size());
  ASSERT_EQ("", whole.error);
  EXPECT_EQ(300u, whole.rows);
  EXPECT_EQ(43u, whole.rows_with_reports);
  EXPECT_EQ(0u, whole.bytes.find("编号,姓名,已纳税款,应补税款,备注,1.已纳税款,"));
  for (std::size_t piece : {1, 2, 3, 7, 64, 4096}) {
    const Passed pieces = Pass(table, piece);
    EXPECT_EQ(whole.bytes, pieces.bytes) << "pieces of " << piece;
    EXPECT_EQ(whole.rows, pieces.rows);
    EXPECT_EQ(whole.rows_with_reports, pieces.rows_with_reports);
  }
}

// A table whose mark gives its encoding at once is run as soon as its header's line has ended,
// and a CR at the end of a piece may be the first half of a CR LF.
TEST(TablePass, EndsTheResultsLinesAsTheTablesFirstLineEndsWhateverThePieces) {
  for (const char* line_end : {"\r\n", "\r", "\n"}) {
    const std::string table = std::string(
                                  "\xEF\xBB\xBF"
                                  "tax_paid,name") +
                              line_end + "1000,a" + line_end + "5,b" + line_end;
    const Passed whole = Pass(table, table.size());
    ASSERT_EQ("", whole.error);
    EXPECT_NE(std::string::npos, whole.bytes.find(std::string("错误信息") + line_end + "1000,a,"))
        << line_end;
    for (std::size_t piece : {1, 2, 17})
      EXPECT_EQ(whole.bytes, Pass(table, piece).bytes) << "pieces of " << piece;
  }
}

// A header of ASCII leaves the encoding open; the rows wait for it, up to the first MiB.
TEST(TablePass, ChoosesTheResultsEncodingOnceTheTableShowsItsOwn) {
  std::string rows;
  while (rows.size() < 600 * 1024) rows += "1000,0,ascii\n";
  const std::string gbk_row = "1,2," + Gbk(0x4E01) + "\n";

  const std::string early = "tax_paid,tax_due,name\n" + rows + gbk_row;
  const Passed found = Pass(early, tables::kPieceBytes);
  ASSERT_EQ("", found.error);
  const std::string field_1 = "1." + Gbk(u'已') + Gbk(u'纳') + Gbk(u'税') + Gbk(u'款');
  EXPECT_EQ(std::string::npos, found.bytes.find("1.已纳税款"));
  EXPECT_NE(std::string::npos, found.bytes.find(field_1)) << "the result is not in the table's encoding";

  std::string late = "tax_paid,tax_due,name\n" + rows + rows;
  late += gbk_row;
  ASSERT_GT(late.size(), tables::kSettleBytes + tables::TextDecoder::kLookahead);
  const Passed settled = Pass(late, tables::kPieceBytes);
  ASSERT_EQ("", settled.error);
  EXPECT_EQ(0u, settled.bytes.find("tax_paid,tax_due,name,1.已纳税款,"));
  EXPECT_NE(std::string::npos, settled.bytes.find("1,2,丁,1,2,"));
}

TEST(TablePass, KeepsTheRowsBeforeAFault) {
  const Passed passed = Pass("姓名,已纳税款\na,1\nb,2\nc,3,oops\nd,4\n", 5);
  EXPECT_EQ("t.csv:4: the record has 3 cells, the header only 2: every column needs a heading", passed.error);
  EXPECT_EQ(2u, passed.rows);
  EXPECT_NE(std::string::npos, passed.bytes.find("\nb,2,2,"));
  EXPECT_EQ(std::string::npos, passed.bytes.find("oops"));
}

TEST(TablePass, RefusesATableWithoutAHeader) {
  EXPECT_EQ("t.csv: the table is empty: it has no header row", Pass("", 1).error);
  EXPECT_EQ("t.csv: the table is empty: it has no header row", Pass("sep=;\n", 1).error);
  EXPECT_EQ(
      "t.csv:1: the header names no field: a table needs a column for one of the fields 1 已纳税款 "
      "(tax_paid), "
      "2 应补税款 (tax_due), 5 税前扣除 (pretax_deduction), 6 其它扣除 (other_deductions), 8 免税收入 "
      "(exempt_income); does the table start with its header row?; its cells were taken as separated by "
      "commas (found from its header): where another character separates them, a first line such as "
      "\"sep=;\" names it",
      Pass("a,b\n1,2\n", 3).error);
}

// A bookkeeper's table often has a title, a date or the office's name above its header: they
// are written back as they stand, the header found below them, whatever the pieces.
TEST(TablePass, FindsTheHeaderBelowTheRowsAboveIt) {
  const std::string body = "编号,已纳税款\r\n1,1000\r\n2,\r\n";
  const Passed plain = Pass(body, 1 << 20);
  ASSERT_EQ("", plain.error);
  const std::string above = "2011年度客户纳税表\r\n制表日期：2012-01-15,,\"某某, 会计师事务所\"\r\n\r\n";
  for (std::size_t piece : {1, 3, 7, 1 << 20}) {
    const Passed passed = Pass(above + body, piece);
    ASSERT_EQ("", passed.error) << "pieces of " << piece;
    EXPECT_EQ(above + plain.bytes, passed.bytes) << "pieces of " << piece;
    EXPECT_EQ(2u, passed.rows);
  }
  // Their lines count: a row's fault is placed on its line of the file.
  EXPECT_EQ("t.csv:7: the record has 3 cells, the header only 2: every column needs a heading",
            Pass(above + body + "3,4,5\r\n", 5).error);
  // After a sep line, which stays first.
  const Passed separated = Pass("sep=;\r\n标题\r\n编号;已纳税款\r\n1;1000\r\n", 2);
  ASSERT_EQ("", separated.error);
  EXPECT_EQ(0u, separated.bytes.find("sep=;\r\n标题\r\n编号;已纳税款;1.已纳税款;")) << separated.bytes;
}

TEST(TablePass, LooksForTheHeaderInTheFirstTenRecordsAndNotInARowOfAmounts) {
  // A row of amounts below a header that names nothing is no header, though "1" is field 1's
  // number: the first record's match tells what is wrong.
  EXPECT_NE(std::string::npos,
            Pass("name,amount\n1,2\n", 1).error.find("t.csv:1: the header names no field"));
  std::string titles;
  for (int i = 0; i < 9; ++i) titles += "标题" + std::to_string(i) + "\n";
  EXPECT_EQ("", Pass(titles + "已纳税款\n5\n", 4).error);
  EXPECT_NE(std::string::npos,
            Pass(titles + "说明\n已纳税款\n5\n", 4).error.find("t.csv:1: the header names no field"));
  // The first that names a field, by a name; the first record by a number too.
  const Passed numbered = Pass("1,2\n3,4\n", 1);
  EXPECT_EQ(0u, numbered.bytes.find("1,2,1.已纳税款,")) << numbered.bytes;
  EXPECT_EQ(1u, numbered.rows);
}

// A table whose first line is "sep=" and a character: the result starts with the same line,
// naming the result's delimiter, and its lines are counted from the sep line. Each table's
// result is held to that of the same table with commas and no sep line, its commas made the
// result's delimiter (none of the cells holds one).
struct SeparatedCase {
  const char* name;
  std::string start;  // before the header: a mark, a sep line
  char delimiter;     // between the table's cells
  tables::ReadChoices read;
  FormatChoices chosen;
  std::string result_start;  // before the result's header
  char result_delimiter;
};

std::ostream& operator<<(std::ostream& out, const SeparatedCase& c) { return out << c.name; }

class Separated : public ::testing::TestWithParam<SeparatedCase> {};

std::string Replaced(std::string text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
  return text;
}

std::string SeparatedTable(char delimiter) {
  return Replaced(
      "客户,1.已纳税款：,应补税款,备注\r\n张三,1000,0,\"多行\r\n备注\"\r\n李四,52000.5,x,\r\n王五,,3000\r\n",
      ',', delimiter);
}

TEST_P(Separated, WritesTheResultInTheTablesDelimiterAfterItsSepLine) {
  const SeparatedCase& c = GetParam();
  FormatChoices comma_chosen = c.chosen;
  comma_chosen.delimiter.reset();
  const Passed with_commas = Pass(SeparatedTable(','), 1 << 20, comma_chosen);
  ASSERT_EQ("", with_commas.error);
  if (c.result_delimiter != ',') {
    ASSERT_EQ(std::string::npos, with_commas.bytes.find(c.result_delimiter)) << "a cell holds the delimiter";
  }
  const std::string expected = c.result_start + Replaced(with_commas.bytes, ',', c.result_delimiter);
  const std::string table = c.start + SeparatedTable(c.delimiter);
  for (std::size_t piece : {1, 2, 5, 7, 1 << 20}) {
    const Passed passed = Pass(table, piece, c.chosen, nullptr, c.read);
    ASSERT_EQ("", passed.error) << "pieces of " << piece;
    EXPECT_EQ(expected, passed.bytes) << "pieces of " << piece;
    EXPECT_EQ(with_commas.rows, passed.rows);
    EXPECT_EQ(with_commas.rows_with_reports, passed.rows_with_reports);
  }
}

tables::ReadChoices Read(std::optional<Delimiter> named, std::optional<Delimiter> hint = std::nullopt) {
  tables::ReadChoices read;
  read.delimiter = named;
  read.delimiter_hint = hint;
  return read;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Separated,
    ::testing::Values(
        SeparatedCase{"SemicolonsFound", "", ';', {}, {}, "", ';'},
        SeparatedCase{
            "SemicolonsOverAFileNamesComma", "", ';', Read(std::nullopt, Delimiter::kComma), {}, "", ';'},
        SeparatedCase{
            "TabsOverAFileNamesComma", "", '\t', Read(std::nullopt, Delimiter::kComma), {}, "", '\t'},
        SeparatedCase{"SepLineOfSemicolons", "sep=;\r\n", ';', {}, {}, "sep=;\r\n", ';'},
        SeparatedCase{"SepLineOfCommas", "sep=,\r\n", ',', {}, {}, "sep=,\r\n", ','},
        SeparatedCase{"SepLineOfAnyCharacter",
                      "sep=|\r\n",
                      '|',
                      Read(std::nullopt, Delimiter::kComma),
                      {},
                      "sep=|\r\n",
                      '|'},
        SeparatedCase{
            "SepLineAfterAMark", "\xEF\xBB\xBFsep=;\r\n", ';', {}, {}, "\xEF\xBB\xBFsep=;\r\n", ';'},
        SeparatedCase{"SepLineWithTheResultsOwnDelimiter",
                      "sep=;\r\n",
                      ';',
                      {},
                      FormatChoices{std::nullopt, std::nullopt, Delimiter::kTab, std::nullopt},
                      "sep=\t\r\n",
                      '\t'},
        SeparatedCase{"SepLineEndsAsTheHeadersLine", "sep=;\n", ';', {}, {}, "sep=;\r\n", ';'},
        SeparatedCase{
            "SepLineUnderANamedDelimiter", "sep=;\r\n", ',', Read(Delimiter::kComma), {}, "sep=,\r\n", ','}),
    [](const ::testing::TestParamInfo<SeparatedCase>& info) { return std::string(info.param.name); });

// Where the table has a sep line, its lines count from it; a header that names no field says
// which delimiter its cells were taken to be separated by, and how it came.
struct RefusalCase {
  const char* name;
  std::string table;
  tables::ReadChoices read;
  std::string start;  // the message's start: the place, the fault
  std::string end;    // the message's end
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.name; }

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, CountsTheSepLineAndNamesTheDelimiter) {
  const RefusalCase& c = GetParam();
  for (std::size_t piece : {1, 3, 1 << 20}) {
    const std::string error = Pass(c.table, piece, {}, nullptr, c.read).error;
    EXPECT_TRUE(error.starts_with(c.start)) << "pieces of " << piece << ": " << error;
    EXPECT_TRUE(error.ends_with(c.end)) << "pieces of " << piece << ": " << error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(
        RefusalCase{"ARecordTooWide",
                    "sep=;\n姓名;已纳税款\na;1\nb;2;oops\n",
                    {},
                    "t.csv:4: the record has 3 cells",
                    "every column needs a heading"},
        RefusalCase{"AQuoteLeftOpen",
                    "sep=;\r\n姓名;已纳税款\r\na;\"1\r\n",
                    {},
                    "t.csv:3:3: a quoted cell",
                    "never closed"},
        RefusalCase{"NoFieldUnderASepLine",
                    "sep=|\na,b\n",
                    {},
                    "t.csv:2: the header names no field",
                    "; its cells were taken as separated by \"|\", as the table's \"sep=\" line says"},
        RefusalCase{"NoFieldUnderANamedDelimiter", "a,b\n", Read(Delimiter::kTab),
                    "t.csv:1: the header names no field",
                    "; its cells were taken as separated by tabs, as chosen"},
        RefusalCase{
            "NoFieldUnderAFileNamesHint", "a|b\n", Read(std::nullopt, Delimiter::kTab),
            "t.csv:1: the header names no field",
            "; its cells were taken as separated by tabs (from the file's name): where another character "
            "separates them, a first line such as \"sep=,\" names it"},
        RefusalCase{
            "NoFieldFoundSemicolons",
            "a;b\n",
            {},
            "t.csv:1: the header names no field",
            "; its cells were taken as separated by semicolons (found from its header): where another "
            "character separates them, a first line such as \"sep=,\" names it"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

class Recorder final : public tables::RowObserver {
 public:
  void Row(const tables::RecordBatch& batch, const tables::RecordSpan& record,
           const tables::RowSheet& run) override {
    lines.push_back(record.line);
    names.push_back(calc::ToUtf8(batch.Raw(record, 0)));
    tax_payable.push_back(calc::ToUtf8(run.Text(3)));
    reports += run.Reports().size();
  }
  std::vector<std::int64_t> lines;
  std::vector<std::string> names, tax_payable;
  std::size_t reports = 0;
};

TEST(TablePass, ShowsEveryRowToItsObserver) {
  Recorder recorder;
  const Passed passed =
      Pass("姓名,已纳税款,应补税款\n张三,1000,0\n\"李\n四\",x,5\n王五,,\n", 4, {}, &recorder);
  ASSERT_EQ("", passed.error);
  EXPECT_EQ((std::vector<std::int64_t>{2, 3, 5}), recorder.lines);
  EXPECT_EQ((std::vector<std::string>{"张三", "\"李\n四\"", "王五"}), recorder.names);
  // Field 2's edit reads field 1 again, which fails a second time.
  EXPECT_EQ((std::vector<std::string>{"1000.00", "0.00", "0.00"}), recorder.tax_payable);
  EXPECT_EQ(2u, recorder.reports);
  EXPECT_EQ(1u, passed.rows_with_reports);
}

TEST(TablePass, GivesTheHeaderOnceMatched) {
  TablePass pass({}, {}, tables_test::StandInCodecs());
  std::string out;
  pass.Feed("备注,\"2.应补税款：\",tax_paid\n1,2,3\n", out);
  EXPECT_EQ(nullptr, pass.Opening()) << "matched before the encoding is known";
  EXPECT_EQ("", out);
  pass.Finish(out);
  ASSERT_NE(nullptr, pass.Opening());
  EXPECT_EQ((std::vector<std::u16string>{u"备注", u"2.应补税款：", u"tax_paid"}), pass.Opening()->headings);
  EXPECT_EQ(2, pass.Opening()->plan.ColumnOf(1));
  EXPECT_EQ(1, pass.Opening()->plan.ColumnOf(2));
}

struct FormatCase {
  const char* name;
  std::string table;
  FormatChoices chosen;
  Encoding encoding;
  bool bom;
  Delimiter delimiter;
  LineEnd line_end;
};

class ResultFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ResultFormat, IsWhatWasChosenElseTheTablesOwn) {
  const FormatCase& c = GetParam();
  tables::TableReader reader({}, tables_test::StandInCodecs());
  tables::RecordBatch batch;
  reader.Feed(c.table, batch);
  reader.Finish(batch);
  const tables::WriteFormat format =
      tables::OpenTable(batch, reader, c.chosen, tables_test::StandInCodecs()).format;
  EXPECT_EQ(c.encoding, format.encoding);
  EXPECT_EQ(c.bom, format.bom);
  EXPECT_EQ(c.delimiter, format.delimiter);
  EXPECT_EQ(c.line_end, format.line_end);
}

FormatChoices Chosen(std::optional<Encoding> encoding, std::optional<bool> bom = std::nullopt,
                     std::optional<Delimiter> delimiter = std::nullopt,
                     std::optional<LineEnd> line_end = std::nullopt) {
  return {encoding, bom, delimiter, line_end};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResultFormat,
    ::testing::Values(
        FormatCase{"Utf8WithItsMarkAndCrLf",
                   "\xEF\xBB\xBF姓名,1\r\na,1\r\n",
                   {},
                   Encoding::kUtf8,
                   true,
                   Delimiter::kComma,
                   LineEnd::kCrLf},
        FormatCase{
            "Utf8WithoutAMark", "姓名,1\na,1\n", {}, Encoding::kUtf8, false, Delimiter::kComma, LineEnd::kLf},
        FormatCase{"UnicodeText",
                   std::string("\xFF\xFE"
                               "1\0\t\0x\0\r\0\n\0",
                               12),
                   {},
                   Encoding::kUtf16Le,
                   true,
                   Delimiter::kTab,
                   LineEnd::kCrLf},
        FormatCase{"Gb18030",
                   "1," + Gbk(0x4E01) + "\r2,3\r",
                   {},
                   Encoding::kGb18030,
                   false,
                   Delimiter::kComma,
                   LineEnd::kCr},
        FormatCase{
            "AsciiOnlyIsUtf8", "tax_paid\n1", {}, Encoding::kUtf8, false, Delimiter::kComma, LineEnd::kLf},
        FormatCase{"Utf16AskedForGetsAMark", "1\n", Chosen(Encoding::kUtf16Be), Encoding::kUtf16Be, true,
                   Delimiter::kComma, LineEnd::kLf},
        FormatCase{"TheMarkOfTheTableIsNotCarriedToAnotherEncoding",
                   "\xEF\xBB\xBF"
                   "1\n",
                   Chosen(Encoding::kGbk), Encoding::kGbk, false, Delimiter::kComma, LineEnd::kLf},
        FormatCase{"EverythingChosen",
                   "\xEF\xBB\xBF"
                   "1\r\n",
                   Chosen(Encoding::kUtf8, false, Delimiter::kTab, LineEnd::kLf), Encoding::kUtf8, false,
                   Delimiter::kTab, LineEnd::kLf}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(ResultFormat, RefusesAMarkForAnEncodingThatHasNone) {
  tables::TableReader reader({}, tables_test::StandInCodecs());
  tables::RecordBatch batch;
  reader.Feed("1\n", batch);
  reader.Finish(batch);
  try {
    tables::OpenTable(batch, reader, Chosen(Encoding::kGb18030, true), tables_test::StandInCodecs());
    ADD_FAILURE() << "no error";
  } catch (const tables::TableError& error) {
    EXPECT_STREQ("a result in GB18030 has no byte-order mark: a mark is for UTF-8 and UTF-16 only",
                 error.what());
  }
}

TEST(PlacedMessage, NamesTheLineAndColumnOrTheByte) {
  using Place = tables::TableError::Place;
  const auto placed = [](Place place) {
    return tables::PlacedMessage("客户.csv", tables::TableError(place, "why"));
  };
  EXPECT_EQ("客户.csv:5:3: why", placed({5, 3, -1}));
  EXPECT_EQ("客户.csv:5: why", placed({5, 0, -1}));
  EXPECT_EQ("客户.csv: byte offset 0: why", placed({0, 0, 0}));
  EXPECT_EQ("客户.csv: why", placed({}));
}

TEST(Hex, GivesUpperCaseDigitsAtLeastAsManyAsAsked) {
  EXPECT_EQ("00", tables::Hex(0, 2));
  EXPECT_EQ("0A", tables::Hex(0xA, 2));
  EXPECT_EQ("00E9", tables::Hex(0xE9, 4));
  EXPECT_EQ("1F600", tables::Hex(0x1F600, 4));
  EXPECT_EQ("FFFFFFFF", tables::Hex(0xFFFFFFFF, 1));
}

}  // namespace
