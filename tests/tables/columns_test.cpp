// The header matched to the fields: captions with and without number, colon and blanks, the
// number alone, the English names; the result's headings from the window's captions; and the
// headers that are refused.
#include "tables/columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/table_error.h"
#include "tests/test_support.h"
#include "ui/form/window_description.h"

namespace {

using tables::FieldOfHeading;
using tables::MatchColumns;

// A zero can stand for no field because fields are numbered from 1, and the test turns an empty
// result into 0 before comparing.
struct HeadingCase {
  const char* heading;
  int field;  // 0 for none
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the struct's raw bytes instead of the heading.
std::ostream& operator<<(std::ostream& out, const HeadingCase& c) { return out << c.heading; }

// The fixture shares its name with the plain tests below without clashing, since the parameterised
// cases run under the prefix of their instantiation, as Names/Heading.
class Heading : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(Heading, NamesItsField) {
  const HeadingCase& c = GetParam();
  // A heading that is refused throws instead of giving an empty result, so a TableError here fails
  // the case even where 0 is expected.
  EXPECT_EQ(c.field, FieldOfHeading(test::U16(c.heading)).value_or(0)) << c.heading;
}

// The index at the end keeps the test names unique, as GoogleTest requires, even for headings that
// differ only in punctuation, such as the two with a full-width and an ASCII colon. The rows with
// 0 mark the limits of what is stripped: one colon but not two, a unit in brackets but not empty
// brackets, a dot or 、 after the number but not a hyphen.
INSTANTIATE_TEST_SUITE_P(
    Names, Heading,
    ::testing::Values(
        HeadingCase{"已纳税款", 1}, HeadingCase{"1.已纳税款：", 1}, HeadingCase{"1.已纳税款", 1},
        HeadingCase{"1.已纳税款:", 1}, HeadingCase{"  1.已纳税款：  ", 1},
        HeadingCase{"\u3000已纳税款\u3000", 1}, HeadingCase{"\t已纳税款 ：", 1}, HeadingCase{"1", 1},
        HeadingCase{" 8 ", 8}, HeadingCase{"1.", 1}, HeadingCase{"1．已纳税款", 1},
        HeadingCase{"1. 已纳税款", 1}, HeadingCase{"tax_paid", 1}, HeadingCase{"TAX_PAID", 1},
        HeadingCase{"Tax_Due", 2}, HeadingCase{"应补税款", 2}, HeadingCase{"3.应纳税款：", 3},
        HeadingCase{"tax_payable", 3}, HeadingCase{"4", 4}, HeadingCase{"taxable_income", 4},
        HeadingCase{"税前扣除", 5}, HeadingCase{"pretax_deduction", 5}, HeadingCase{"其它扣除", 6},
        HeadingCase{"other_deductions", 6}, HeadingCase{"7.含税收入", 7},
        HeadingCase{"tax_inclusive_income", 7}, HeadingCase{"免税收入", 8}, HeadingCase{"exempt_income", 8},
        HeadingCase{"9.收入合计：", 9}, HeadingCase{"total_income", 9}, HeadingCase{"1.tax_paid", 1},
        // As people and spreadsheets write them.
        HeadingCase{"已纳税款（元）", 1}, HeadingCase{"已纳税款(元)", 1}, HeadingCase{"已纳税款[元]", 1},
        HeadingCase{"已纳税款【元】", 1}, HeadingCase{"已纳税款 (元)：", 1},
        HeadingCase{"已纳税款：（元）", 1}, HeadingCase{"应补税款（单位：元）", 2},
        HeadingCase{"tax_paid (CNY)", 1}, HeadingCase{"1、已纳税款", 1}, HeadingCase{"１.已纳税款", 1},
        HeadingCase{"１．已纳税款：", 1}, HeadingCase{"1 已纳税款", 1}, HeadingCase{"1　已纳税款", 1},
        HeadingCase{"2、应补税款（元）", 2}, HeadingCase{"１", 1}, HeadingCase{"５、", 5},
        HeadingCase{"其他扣除", 6}, HeadingCase{"6.其他扣除：", 6}, HeadingCase{"ｔａｘ＿ｐａｉｄ", 1},
        HeadingCase{"免税收入(元)", 8},
        // Naming nothing: carried through.
        HeadingCase{"姓名", 0}, HeadingCase{"", 0}, HeadingCase{"  ", 0}, HeadingCase{"0", 0},
        HeadingCase{"10", 0}, HeadingCase{"12", 0}, HeadingCase{"1.备注", 0}, HeadingCase{"已纳税款合计", 0},
        HeadingCase{"tax paid", 0}, HeadingCase{"tax_paid_2011", 0}, HeadingCase{"１１", 0},
        HeadingCase{"已纳税款：：", 0}, HeadingCase{"：", 0}, HeadingCase{"已纳税款（上年）", 0},
        HeadingCase{"已纳税款()", 0}, HeadingCase{"1、备注", 0}, HeadingCase{"1-已纳税款", 0},
        HeadingCase{"(元)", 0}, HeadingCase{"其他", 0}),
    [](const auto& info) { return test::RowName(info.param.heading) + "_" + std::to_string(info.index); });

TEST(Heading, WithTheNumberOfOneFieldAndTheNameOfAnotherIsRefused) {
  // A number is held against the name only where the name is a field's: "2.已纳税款" pairs 2 with the
  // name of field 1 and throws, while "1.备注" above just names nothing. The last heading shows that
  // a full-width digit and a unit in brackets do not hide the disagreement.
  for (const char* heading : {"2.已纳税款", "5.tax_paid", "9.已纳税款：", "２、已纳税款（元）"}) {
    EXPECT_THROW(FieldOfHeading(test::U16(heading)), tables::TableError) << heading;
  }
}

TEST(Heading, TheResultsAreHeadedByTheWindowsCaptionsWithoutTheirColon) {
  // Entry field - 1 belongs to the field, so the array needs one entry for each number up to
  // kFieldCount, in field order.
  const char* expected[] = {"1.已纳税款", "2.应补税款", "3.应纳税款", "4.应税所得", "5.税前扣除",
                            "6.其它扣除", "7.含税收入", "8.免税收入", "9.收入合计"};
  for (int field = 1; field <= calc::kFieldCount; ++field) {
    EXPECT_EQ(expected[field - 1], calc::ToUtf8(tables::ResultHeading(field)));
    // Each heading names its own field again, so that a result can be read back.
    EXPECT_EQ(field, FieldOfHeading(tables::ResultHeading(field)));
    // The window's own caption must lead back to the same field too, so a heading copied from the
    // window works as a column heading. The dereference relies on every field's box having a
    // caption.
    EXPECT_EQ(field, FieldOfHeading(ui::form::CaptionOf(ui::form::Box(field))->text));
  }
}

// Ties the constant list to the sheet: a field that changes between input and result there has to
// change in kInputFields as well, or this fails.
TEST(Heading, TheInputFieldsAreTheSheetsOwnInOrder) {
  calc::FieldSheet sheet;
  std::vector<int> inputs;
  for (int field = 1; field <= calc::kFieldCount; ++field)
    if (!sheet.Field(field).is_result) inputs.push_back(field);
  // Vectors compare element by element, so the order must be ascending by field number, not just
  // the same set.
  EXPECT_EQ(inputs, std::vector<int>(tables::kInputFields.begin(), tables::kInputFields.end()));
}

// Turns UTF-8 literals into the UTF-16 row that MatchColumns takes, so that a test's header reads
// as it would in a table.
std::vector<std::u16string> Headings(std::initializer_list<const char*> texts) {
  std::vector<std::u16string> headings;
  for (const char* text : texts) headings.push_back(test::U16(text));
  return headings;
}

TEST(Columns, AreMatchedAndTheOthersCarriedThrough) {
  // Columns count from 0 here: the third heading, "1.已纳税款：", is column 2. A full caption, an
  // English name and bare numbers are mixed to show that each heading is matched by itself.
  const tables::ColumnPlan plan =
      MatchColumns(Headings({"客户编号", "姓名", "1.已纳税款：", "tax_due", "3", "备注", "8"}));
  // The width takes in the columns that name no field, here three of the seven.
  EXPECT_EQ(7u, plan.width);
  EXPECT_EQ(2, plan.ColumnOf(1));
  EXPECT_EQ(3, plan.ColumnOf(2));
  EXPECT_EQ(4, plan.ColumnOf(3));
  // A field that no heading names gives -1, which is not an error as long as some input field is
  // named.
  EXPECT_EQ(-1, plan.ColumnOf(5));
  EXPECT_EQ(6, plan.ColumnOf(8));
}

TEST(Columns, AHeadingThatHoldsANameIsCarriedWhereAnotherColumnNamesTheField) {
  // Both later headings contain the name of field 1. They pass only because column 0 already names
  // that field; without it they would be refused, as the unread_input_name case below is.
  const tables::ColumnPlan plan = MatchColumns(Headings({"已纳税款", "已纳税款说明", "tax_paid_note"}));
  EXPECT_EQ(0, plan.ColumnOf(1));
  // The carried columns include the one that is read for field 1, so the count is the whole input
  // row and not just the unmatched headings.
  EXPECT_EQ(3u, plan.carried);
}

// A result fed back: its block is left out of the carried columns and written afresh; an input
// field that only the block names is read from there.
TEST(Columns, AResultsOwnBlockIsRecognisedAndReadWhereNoColumnBeforeItNamesAField) {
  // The three columns of the client's own table come first; nine result headings and the reports
  // heading follow, which makes the width of 13 below.
  std::vector<std::u16string> headings = Headings({"编号", "已纳税款（元）", "备注"});
  for (int field = 1; field <= calc::kFieldCount; ++field) headings.push_back(tables::ResultHeading(field));
  headings.emplace_back(tables::kReportsHeading);
  const tables::ColumnPlan plan = MatchColumns(headings);
  EXPECT_EQ(13u, plan.width);
  EXPECT_EQ(3u, plan.carried);
  // The client's own column wins over the block's heading for the same field, and the two do not
  // count as a duplicate.
  EXPECT_EQ(1, plan.ColumnOf(1));
  // The block starts at column 3 with field 1, so field f stands at 3 + (f - 1): field 2 at column
  // 4, field 5 at column 7.
  EXPECT_EQ(3 + 1, plan.ColumnOf(2));
  EXPECT_EQ(3 + 4, plan.ColumnOf(5));
  EXPECT_EQ(3 + 5, plan.ColumnOf(6));
  EXPECT_EQ(3 + 7, plan.ColumnOf(8));
  // Field 3 is a result, so its column in the block is not read, although a heading "3" outside a
  // block is matched, as in the test of mixed headings above.
  EXPECT_EQ(-1, plan.ColumnOf(3));

  // Not the block as it is written: matched as headings, and refused for naming field 1 twice.
  headings.back() = u"错误信息 ";
  // With the block no longer recognised, columns 1 and 3 both name field 1, counting from 0.
  EXPECT_THROW(MatchColumns(headings), tables::TableError);
}

struct RefusedCase {
  const char* name;
  std::vector<std::u16string> headings;
  // Only a part of the message, so a case can pin the words that matter to it and leave the rest
  // free to change.
  const char* message_part;
};

std::ostream& operator<<(std::ostream& out, const RefusedCase& c) { return out << c.name; }

class RefusedHeader : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedHeader, IsAClearError) {
  const RefusedCase& c = GetParam();
  try {
    // The second argument is the line on which the header stands; the error has to hand it back as
    // its place.
    MatchColumns(c.headings, 3);
    // Reached only if nothing was thrown. It records a failure without throwing, so the handler
    // below does not swallow it.
    ADD_FAILURE() << "accepted";
  } catch (const tables::TableError& error) {
    EXPECT_EQ(3, error.Where().line);
    EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos) << error.what();
  }
}

// Messages count columns from 1, unlike ColumnOf: in the first case the headings at indexes 1 and
// 2 are reported as columns 2 and 3. A result field named twice is refused just as an input field
// is. In the unread cases another column does name an input field, so the refusal comes from the
// near miss alone and not from a header without inputs.
INSTANTIATE_TEST_SUITE_P(
    Headers, RefusedHeader,
    ::testing::Values(
        RefusedCase{"two_of_one_field", Headings({"姓名", "已纳税款", "1"}),
                    "columns 2 and 3 both name field 1 (已纳税款): \"已纳税款\" and \"1\""},
        RefusedCase{"two_of_a_result", Headings({"1", "9", "total_income"}),
                    "columns 2 and 3 both name field 9"},
        RefusedCase{"number_and_name_disagree", Headings({"姓名", "2.已纳税款"}),
                    "column 2: the heading \"2.已纳税款\" gives the number of field 2"},
        RefusedCase{"no_field", Headings({"1000", "200"}), "names no field"},
        RefusedCase{"one_empty_heading", Headings({""}), "does the table start with its header row?"},
        RefusedCase{"only_results", Headings({"姓名", "3.应纳税款", "9"}), "names only result fields"},
        // A column that holds an input field's name but is not read for it would leave the
        // field at its default for every client.
        RefusedCase{"unread_input_name", Headings({"客户编号", "姓名", "已纳税款（上年）", "应补税款"}),
                    "column 3: the heading \"已纳税款（上年）\" holds the name of field 1 (已纳税款), which "
                    "no column names"},
        RefusedCase{"unread_english_name", Headings({"tax_paid_2011", "tax_due"}),
                    "column 1: the heading \"tax_paid_2011\" holds the name of field 1"},
        RefusedCase{"unread_other_spelling", Headings({"已纳税款", "其他扣除额"}),
                    "column 2: the heading \"其他扣除额\" holds the name of field 6 (其它扣除)"},
        RefusedCase{"unread_and_no_other", Headings({"姓名", "税前扣除数"}), "holds the name of field 5"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
