// The table reader's records and cells: RFC 4180 quoting with a comma, a tab, a semicolon or
// the character a "sep=" line names, the three line ends, ragged rows, the delimiter found from
// the first line, a "sep=" line or the file name's hint; each table read whole and in pieces of
// 1, 2, 3 and 7 bytes, which must all give the same records.
#include "tables/record_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/record_batch.h"
#include "tables/table_error.h"
#include "tests/tables/tables_test_support.h"
#include "tests/test_support.h"

namespace {

using tables::Delimiter;
using tables::LineEnd;
using tables_test::ReadInPieces;
using tables_test::ReadRecord;

// The largest piece, 1,048,576 bytes, is longer than any table read with these sizes, so it hands
// over the whole table at once. Pieces of one byte part every CR from its LF, every doubled quote
// and every Chinese character, so the reader has to carry its state across each of those cuts.
constexpr std::size_t kPieces[] = {1, 2, 3, 7, 1 << 20};

// Rows are filled by position, so a row that sets a later field must spell out the ones before it:
// sep_line_names_semicolons writes kNone twice to reach its final true.
struct SplitCase {
  const char* name;
  // A std::string rather than a C string, so that a table can hold a NUL: nul_is_text passes the
  // length 6, since a bare literal would end after its first letter.
  std::string bytes;
  std::vector<ReadRecord> records;  // raw cells, quotes kept
  // An empty table still has one, the comma.
  Delimiter delimiter;              // found or named
  // Empty where no line end is met outside quotes. Breaks inside quotes have no say:
  // line_breaks_in_quotes has a CR LF within its quoted cell, yet the LF that ends the record is
  // what counts.
  std::optional<LineEnd> line_end;
  // The strongest choice: it wins over the header's own characters and over a "sep=" line, though
  // that line is still taken out of the records.
  std::optional<Delimiter> named = std::nullopt;
  // Weaker than the header: with a comma as the hint, "name\ttax_paid" has no comma but a tab, so
  // the tab is taken. The comma in the next line, "1,5\t2", comes too late to matter. Where the
  // header has no delimiter at all, the hint stands.
  std::optional<Delimiter> hint = std::nullopt;
  bool sep_line = false;
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const SplitCase& c) { return out << c.name; }

std::string Show(const std::vector<ReadRecord>& records) {
  std::string shown;
  for (const ReadRecord& record : records) {
    shown += "  line " + std::to_string(record.line) + ":";
    // The brackets make an empty cell visible as [] and show blanks at a cell's edges, so a blank
    // line and a missing record can be told apart.
    for (const std::string& cell : record.cells) shown += " [" + cell + "]";
    shown += "\n";
  }
  return shown;
}

// The instantiation runs these as Tables/Splitting, which keeps them apart from the plain
// TEST(Splitting, ...) further down, a suite with another fixture.
class Splitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Splitting, GivesTheRecordsWhateverThePieces) {
  const SplitCase& c = GetParam();
  // The checks are EXPECTs, so a size that fails does not hide the others, and each message names
  // its size.
  for (std::size_t piece : kPieces) {
    tables::ReadChoices options;
    options.delimiter = c.named;
    options.delimiter_hint = c.hint;
    const tables_test::ReadTable table = ReadInPieces(c.bytes, piece, options);
    EXPECT_EQ(c.records, table.records) << "pieces of " << piece << "; expected\n"
                                        << Show(c.records) << "actual\n"
                                        << Show(table.records);
    // Checked for every size because the choice has to wait for the whole first line. In "a\tb,c"
    // the first three bytes show only a tab; a choice made there would give the tab, while the
    // full line has one of each and the comma wins the tie.
    EXPECT_EQ(c.delimiter, table.delimiter) << "pieces of " << piece;
    // A CR at the end of a piece may be half of a CR LF, so it can be told only from what follows:
    // the next byte, or the end of the table as in one_line_ending_at_a_cr.
    EXPECT_EQ(c.line_end, table.line_end) << "pieces of " << piece;
    EXPECT_EQ(c.sep_line, table.sep_line) << "pieces of " << piece;
  }
}

// Left as nullopt itself, without a type, so that it fits both the delimiter fields and line_end;
// sep_line_alone uses it for all three.
constexpr auto kNone = std::nullopt;

// The expected delimiter follows from counts outside quotes in the first record: "a,b,c\td" has
// two commas against one tab, and the tabs in "\"\t\t\",a,b" do not count. "sep=;;" has two
// characters after the sign, so it is an ordinary record, and its own two semicolons then choose
// the delimiter and give three cells. The names become test names, so they must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tables, Splitting,
    ::testing::Values(
        SplitCase{"plain_lf",
                  "a,b,c\n1,2,3\n",
                  {{{"a", "b", "c"}, 1}, {{"1", "2", "3"}, 2}},
                  Delimiter::kComma,
                  LineEnd::kLf},
        SplitCase{
            "crlf", "a,b\r\n1,2\r\n", {{{"a", "b"}, 1}, {{"1", "2"}, 2}}, Delimiter::kComma, LineEnd::kCrLf},
        SplitCase{
            "lone_cr", "a,b\r1,2\r", {{{"a", "b"}, 1}, {{"1", "2"}, 2}}, Delimiter::kComma, LineEnd::kCr},
        SplitCase{"no_last_line_end",
                  "a,b\n1,2",
                  {{{"a", "b"}, 1}, {{"1", "2"}, 2}},
                  Delimiter::kComma,
                  LineEnd::kLf},
        SplitCase{"one_line_without_end", "a,b", {{{"a", "b"}, 1}}, Delimiter::kComma, std::nullopt},
        SplitCase{"one_line_ending_at_a_cr", "a,b\r", {{{"a", "b"}, 1}}, Delimiter::kComma, LineEnd::kCr},
        SplitCase{"empty", "", {}, Delimiter::kComma, std::nullopt},
        SplitCase{"only_a_line_end", "\n", {{{""}, 1}}, Delimiter::kComma, LineEnd::kLf},
        SplitCase{"blank_line_inside",
                  "a\n\nb\n",
                  {{{"a"}, 1}, {{""}, 2}, {{"b"}, 3}},
                  Delimiter::kComma,
                  LineEnd::kLf},
        SplitCase{"empty_cells", ",,\n", {{{"", "", ""}, 1}}, Delimiter::kComma, LineEnd::kLf},
        SplitCase{"quoted_delimiter",
                  "\"1,000.00\",x\n",
                  {{{"\"1,000.00\"", "x"}, 1}},
                  Delimiter::kComma,
                  LineEnd::kLf},
        SplitCase{"doubled_quotes",
                  "\"say \"\"hi\"\"\",x\n",
                  {{{"\"say \"\"hi\"\"\"", "x"}, 1}},
                  Delimiter::kComma,
                  LineEnd::kLf},
        SplitCase{"quoted_empty", "\"\",\"\"\n", {{{"\"\"", "\"\""}, 1}}, Delimiter::kComma, LineEnd::kLf},
        SplitCase{"line_breaks_in_quotes",
                  "a,\"x\r\ny\nz\"\nb,c\n",
                  {{{"a", "\"x\r\ny\nz\""}, 1}, {{"b", "c"}, 4}},
                  Delimiter::kComma,
                  LineEnd::kLf},
        SplitCase{"cr_in_quotes_counts_once_with_lf",
                  "\"a\r\n\"\r\nb\r\n",
                  {{{"\"a\r\n\""}, 1}, {{"b"}, 3}},
                  Delimiter::kComma,
                  LineEnd::kCrLf},
        SplitCase{
            "quote_inside_plain_cell", "ab\"c,d\n", {{{"ab\"c", "d"}, 1}}, Delimiter::kComma, LineEnd::kLf},
        SplitCase{"text_after_closing_quote",
                  "\"ab\"cd,e\n",
                  {{{"\"ab\"cd", "e"}, 1}},
                  Delimiter::kComma,
                  LineEnd::kLf},
        SplitCase{"quoted_at_the_end", "a,\"b\"", {{{"a", "\"b\""}, 1}}, Delimiter::kComma, std::nullopt},
        SplitCase{"ragged_rows",
                  "a,b,c\n1\n1,2,3,4\n",
                  {{{"a", "b", "c"}, 1}, {{"1"}, 2}, {{"1", "2", "3", "4"}, 3}},
                  Delimiter::kComma,
                  LineEnd::kLf},
        SplitCase{"tabs_found",
                  "a\tb\tc,d\n1\t2\n",
                  {{{"a", "b", "c,d"}, 1}, {{"1", "2"}, 2}},
                  Delimiter::kTab,
                  LineEnd::kLf},
        SplitCase{"tab_quoted", "\"a\tb\"\tc\n", {{{"\"a\tb\"", "c"}, 1}}, Delimiter::kTab, LineEnd::kLf},
        SplitCase{
            "as_many_tabs_as_commas", "a\tb,c\n", {{{"a\tb", "c"}, 1}}, Delimiter::kComma, LineEnd::kLf},
        SplitCase{"commas_outnumber_tabs",
                  "a,b,c\td\n",
                  {{{"a", "b", "c\td"}, 1}},
                  Delimiter::kComma,
                  LineEnd::kLf},
        SplitCase{"quoted_tabs_count_not",
                  "\"\t\t\",a,b\n",
                  {{{"\"\t\t\"", "a", "b"}, 1}},
                  Delimiter::kComma,
                  LineEnd::kLf},
        SplitCase{"named_tab_over_commas",
                  "a,b\tc\n",
                  {{{"a,b", "c"}, 1}},
                  Delimiter::kTab,
                  LineEnd::kLf,
                  Delimiter::kTab},
        SplitCase{"first_line_in_quotes_decides_later",
                  "\"x\ny\"\tz\n",
                  {{{"\"x\ny\"", "z"}, 1}},
                  Delimiter::kTab,
                  LineEnd::kLf},
        SplitCase{"nul_is_text",
                  std::string("a\0b,c\n", 6),
                  {{{std::string("a\0b", 3), "c"}, 1}},
                  Delimiter::kComma,
                  LineEnd::kLf},
        SplitCase{"chinese",
                  "姓名,已纳税款\n张三,1000\n",
                  {{{"姓名", "已纳税款"}, 1}, {{"张三", "1000"}, 2}},
                  Delimiter::kComma,
                  LineEnd::kLf},
        // Semicolons, as spreadsheets write where the decimal mark is a comma.
        SplitCase{"semicolons_found",
                  "姓名;已纳税款\n张三;1000,50\n",
                  {{{"姓名", "已纳税款"}, 1}, {{"张三", "1000,50"}, 2}},
                  Delimiter::kSemicolon,
                  LineEnd::kLf},
        SplitCase{"semicolons_outnumber_commas",
                  "a;b;c,d\n",
                  {{{"a", "b", "c,d"}, 1}},
                  Delimiter::kSemicolon,
                  LineEnd::kLf},
        SplitCase{"semicolons_outnumber_tabs",
                  "a;b;c\td\n",
                  {{{"a", "b", "c\td"}, 1}},
                  Delimiter::kSemicolon,
                  LineEnd::kLf},
        SplitCase{"quoted_commas_count_not_against_semicolons",
                  "\"a,b,c\";tax_paid;x\n\"1;2\";3;4\n",
                  {{{"\"a,b,c\"", "tax_paid", "x"}, 1}, {{"\"1;2\"", "3", "4"}, 2}},
                  Delimiter::kSemicolon,
                  LineEnd::kLf},
        SplitCase{"named_semicolon",
                  "a,b;c\n",
                  {{{"a,b", "c"}, 1}},
                  Delimiter::kSemicolon,
                  LineEnd::kLf,
                  Delimiter::kSemicolon},
        // The file name's delimiter is a hint that a header without its character overrules.
        SplitCase{"tabs_overrule_a_comma_hint",
                  "name\ttax_paid\n1,5\t2\n",
                  {{{"name", "tax_paid"}, 1}, {{"1,5", "2"}, 2}},
                  Delimiter::kTab,
                  LineEnd::kLf,
                  kNone,
                  Delimiter::kComma},
        SplitCase{"semicolons_overrule_a_tab_hint",
                  "a;b\n",
                  {{{"a", "b"}, 1}},
                  Delimiter::kSemicolon,
                  LineEnd::kLf,
                  kNone,
                  Delimiter::kTab},
        SplitCase{"a_hint_holds_where_the_header_has_its_character",
                  "a,b\tc\td\n",
                  {{{"a", "b\tc\td"}, 1}},
                  Delimiter::kComma,
                  LineEnd::kLf,
                  kNone,
                  Delimiter::kComma},
        SplitCase{"a_hint_holds_where_the_header_has_no_delimiter",
                  "tax_paid\n1,000\n",
                  {{{"tax_paid"}, 1}, {{"1,000"}, 2}},
                  Delimiter::kTab,
                  LineEnd::kLf,
                  kNone,
                  Delimiter::kTab},
        // A first line "sep=" and one character names the delimiter and is no record.
        SplitCase{"sep_line_names_semicolons",
                  "sep=;\na;b\n1;2\n",
                  {{{"a", "b"}, 2}, {{"1", "2"}, 3}},
                  Delimiter::kSemicolon,
                  LineEnd::kLf,
                  kNone,
                  kNone,
                  true},
        SplitCase{"sep_line_overrules_the_header_and_the_hint",
                  "sep=;\r\na,b;c\tx\r\n",
                  {{{"a,b", "c\tx"}, 2}},
                  Delimiter::kSemicolon,
                  LineEnd::kCrLf,
                  kNone,
                  Delimiter::kComma,
                  true},
        SplitCase{"sep_line_names_a_tab_and_ends_at_a_cr",
                  "sep=\t\ra\tb,c\r",
                  {{{"a", "b,c"}, 2}},
                  Delimiter::kTab,
                  LineEnd::kCr,
                  kNone,
                  kNone,
                  true},
        SplitCase{"sep_line_names_any_character",
                  "sep=|\na|\"x|y\"|\"p\nq\"\n1|2\n",
                  {{{"a", "\"x|y\"", "\"p\nq\""}, 2}, {{"1", "2"}, 4}},
                  tables::DelimiterOf(u'|'),
                  LineEnd::kLf,
                  kNone,
                  kNone,
                  true},
        SplitCase{"sep_line_after_a_mark",
                  "\xEF\xBB\xBFsep=,\na,b\n",
                  {{{"a", "b"}, 2}},
                  Delimiter::kComma,
                  LineEnd::kLf,
                  kNone,
                  kNone,
                  true},
        SplitCase{"sep_line_alone", "sep=;", {}, Delimiter::kSemicolon, kNone, kNone, kNone, true},
        SplitCase{"a_named_delimiter_overrules_the_sep_line",
                  "sep=;\na;b\tc\n",
                  {{{"a;b", "c"}, 2}},
                  Delimiter::kTab,
                  LineEnd::kLf,
                  Delimiter::kTab,
                  kNone,
                  true},
        SplitCase{"sep_line_of_two_characters_is_a_record",
                  "sep=;;\n1\n",
                  {{{"sep=", "", ""}, 1}, {{"1"}, 2}},
                  Delimiter::kSemicolon,
                  LineEnd::kLf},
        SplitCase{"sep_line_of_a_quote_is_a_record",
                  "sep=\"\n1\n",
                  {{{"sep=\""}, 1}, {{"1"}, 2}},
                  Delimiter::kComma,
                  LineEnd::kLf},
        SplitCase{"sep_alone_is_a_record",
                  "sep=\n1\n",
                  {{{"sep="}, 1}, {{"1"}, 2}},
                  Delimiter::kComma,
                  LineEnd::kLf},
        SplitCase{"sep_line_in_capitals_is_a_record",
                  "SEP=;\na;b\n",
                  {{{"SEP=", ""}, 1}, {{"a", "b"}, 2}},
                  Delimiter::kSemicolon,
                  LineEnd::kLf},
        SplitCase{"sep_line_is_first_or_nothing",
                  "a;b\nsep=,\n",
                  {{{"a", "b"}, 1}, {{"sep=,"}, 2}},
                  Delimiter::kSemicolon,
                  LineEnd::kLf}),
    [](const auto& info) { return std::string(info.param.name); });

struct ValueCase {
  const char* raw;
  const char* value;
};

// Quotes mean something only when the cell begins with one: ab"c and a cell with a blank before
// its quote stay as they are. After the opening quote each pair stands for one quote, so the five
// that end "a""""" are two pairs and the closing one, giving a"". Text after the closing quote is
// kept, so "ab"cd gives abcd.
TEST(CellValue, UnquotesAsSpreadsheetsRead) {
  const ValueCase cases[] = {
      {"plain", "plain"}, {"\"quoted\"", "quoted"}, {"\"a\"\"b\"", "a\"b"},
      {"\"\"", ""},       {"\"\"\"\"", "\""},       {"\"ab\"cd", "abcd"},
      {"ab\"c", "ab\"c"}, {"\"x\r\ny\"", "x\r\ny"}, {"\"a\"\"\"\"\"", "a\"\""},
      {"", ""},           {" \"a\"", " \"a\""},     {"\"1,000.00\"", "1,000.00"},
  };
  for (const ValueCase& c : cases) {
    // New for each case, so nothing from the case before can show up in this one's value.
    std::u16string scratch;
    EXPECT_EQ(c.value, calc::ToUtf8(tables::CellValue(test::U16(c.raw), scratch))) << c.raw;
  }
}

struct FaultCase {
  const char* name;
  std::string bytes;
  std::int64_t line, column;
  const char* message_part;
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) { return out << c.name; }

class SplittingFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SplittingFault, NamesWhereTheTableIsBroken) {
  const FaultCase& c = GetParam();
  for (std::size_t piece : kPieces) {
    try {
      ReadInPieces(c.bytes, piece);
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test by itself.
      ADD_FAILURE() << "read without an error, pieces of " << piece;
    } catch (const tables::TableError& error) {
      EXPECT_EQ(c.line, error.Where().line) << "pieces of " << piece << ": " << error.what();
      EXPECT_EQ(c.column, error.Where().column) << "pieces of " << piece << ": " << error.what();
      EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos) << error.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SplittingFault,
    ::testing::Values(FaultCase{"quote_left_open", "a,b\n1,\"2\n3,4\n", 2, 3, "never closed"},
                      FaultCase{"quote_open_on_first_line", "\"a,b\n", 1, 1, "never closed"},
                      FaultCase{"quote_open_after_breaks", "x\r\ny\r\n\r\nab,c,\"", 4, 6, "never closed"},
                      FaultCase{"quote_open_after_cells", "a,\"\"\"x", 1, 3, "never closed"},
                      FaultCase{"quote_open_after_a_sep_line", "sep=;\r\na;b\r\n1;\"2\n", 3, 3,
                                "never closed"}),
    [](const auto& info) { return std::string(info.param.name); });

// The splitter is driven directly and is never told that the table has ended, so the error can
// come only from the length of the record.
TEST(SplittingFault, ARecordBeyondTheLongestIsRefusedBeforeTheTableEnds) {
  tables::RecordSplitter splitter(Delimiter::kComma);
  tables::RecordBatch batch;
  splitter.Split(u"a\nb,\"", batch);
  const std::u16string piece(64 * 1024, u'x');
  std::size_t fed = 0;
  try {
    // The loop ends without an error only once the x's alone exceed the limit, and the record
    // already holds three units before them, so a splitter that keeps its limit must throw by
    // then.
    while (fed <= tables::RecordSplitter::kMaxRecordUnits) {
      splitter.Split(piece, batch);
      fed += piece.size();
    }
    ADD_FAILURE() << "no error after " << fed << " units";
  } catch (const tables::TableError& error) {
    EXPECT_EQ(2, error.Where().line);
    EXPECT_NE(std::string(error.what()).find("line 2, column 3"), std::string::npos) << error.what();
  }
  // The record completed before the error is still in the batch, and the one that grew too long is
  // not.
  EXPECT_EQ(1u, batch.records.size());
}

// The counterpart to the refusal above: a record of 1,000,004 characters, built up over some 245
// pieces, must pass. Lowering the limit below that length breaks this test.
TEST(Splitting, ALongRecordWithinTheLimitIsWhole) {
  const std::string digits(1'000'000, '7');
  const tables_test::ReadTable table = ReadInPieces("a,b\n\"" + digits + "\",1\n", 4096);
  // An ASSERT, because the next line indexes the second record and must not run without it.
  ASSERT_EQ(2u, table.records.size());
  EXPECT_EQ("\"" + digits + "\"", table.records[1].cells[0]);
}

}  // namespace
