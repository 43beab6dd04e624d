// A row is a fresh window: its cells entered as pastes into the window's own binding, with
// boxes that hold what the user pasted and show what the sheet writes, must give the texts and
// the error boxes that RowSheet gives; random rows, failing texts among them. And what a paste
// leaves in a box.
#include "tables/row_sheet.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "ui/form/edit_rules.h"
#include "ui/form/sheet_binding.h"

namespace {

using tables::InputCells;
using tables::kInputFields;
using tables::PastedIntoBox;
using tables::RowSheet;

// What a table enters for money grouped as spreadsheets save it: the text without its
// separators, where grouping those digits in threes again gives the text back.
std::u16string Ungrouped(const std::u16string& pasted) {
  const std::string text = calc::ToUtf8(pasted);
  std::string plain;
  for (char c : text)
    if (c != ',') plain += c;
  if (plain.size() == text.size()) return pasted;
  const std::size_t sign = !plain.empty() && (plain[0] == '-' || plain[0] == '+') ? 1 : 0;
  std::size_t end = sign;
  while (end < plain.size() && plain[end] >= '0' && plain[end] <= '9') ++end;
  const std::string rest = plain.substr(end);
  const bool decimals =
      rest.empty() || (rest[0] == '.' && rest.find_first_not_of("0123456789", 1) == std::string::npos);
  if (end == sign || plain[sign] == '0' || !decimals) return pasted;
  std::string regrouped = plain.substr(sign, end - sign);
  for (std::size_t at = regrouped.size(); at > 3; at -= 3) regrouped.insert(at - 3, ",");
  return plain.substr(0, sign) + regrouped + rest == text ? test::U16(plain) : pasted;
}

// The window, through the binding every shell uses: boxes that hold their texts, and a report
// that keeps every error box's text.
class Window {
 public:
  Window() : binding_(Views(), report_) {}

  // The user selects the box's whole text and pastes the clipboard.
  void Paste(int field, std::u16string_view clipboard) {
    std::u16string pasted(ui::form::PastedText(clipboard));
    // The box keeps to its limit: what does not fit is left off.
    if (pasted.size() > static_cast<std::size_t>(ui::form::kMaxTextLength))
      pasted.resize(ui::form::kMaxTextLength);
    pasted = Ungrouped(pasted);
    boxes_[static_cast<std::size_t>(field - 1)].shown = pasted;
    binding_.UserEdit(field, pasted);
  }
  const std::u16string& Shown(int field) const { return boxes_[static_cast<std::size_t>(field - 1)].shown; }
  const std::vector<std::u16string>& Reports() const { return report_.texts; }

 private:
  struct Box : ui::form::BoxView {
    void ShowText(std::u16string_view text) override { shown = text; }
    std::u16string shown;
  };
  struct Report : ui::form::ErrorReport {
    void ReportError(const ui::form::ErrorMessage& error) override { texts.push_back(error.text); }
    std::vector<std::u16string> texts;
  };
  std::array<ui::form::BoxView*, calc::kFieldCount> Views() {
    std::array<ui::form::BoxView*, calc::kFieldCount> views{};
    for (std::size_t i = 0; i < views.size(); ++i) views[i] = &boxes_[i];
    return views;
  }

  std::array<Box, calc::kFieldCount> boxes_;
  Report report_;
  ui::form::SheetBinding binding_;
};

std::string Describe(const std::array<std::u16string, kInputFields.size()>& cells) {
  std::string text;
  for (std::size_t i = 0; i < cells.size(); ++i)
    text += " field " + std::to_string(kInputFields[i]) + " " + test::Quoted(cells[i]);
  return text;
}

void ExpectAsTheWindow(const std::array<std::u16string, kInputFields.size()>& cells) {
  Window window;
  InputCells views{};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    views[i] = cells[i];
    if (!cells[i].empty()) window.Paste(kInputFields[i], cells[i]);
  }
  const RowSheet run(views);
  for (int field = 1; field <= calc::kFieldCount; ++field)
    ASSERT_EQ(test::Quoted(window.Shown(field)), test::Quoted(run.Text(field)))
        << "field " << field << Describe(cells);
  ASSERT_EQ(window.Reports().size(), run.Reports().size()) << Describe(cells);
  for (std::size_t i = 0; i < run.Reports().size(); ++i)
    ASSERT_EQ(test::Quoted(window.Reports()[i]), test::Quoted(run.Reports()[i])) << Describe(cells);
}

// Cells as a bookkeeper's table has them, and texts that fail.
std::u16string RandomCell(test::SeededRandom& random) {
  static const char* const kFixed[] = {
      "",           "",
      "0",          "0.00",
      "42000.00",   "1,000.00",
      "abc",        " ",
      "1e400",      "-500",
      "  12.5  ",   "12\n34",
      "\r\n9",      "1e17",
      "9.2e16",     "92233720368547758.08",
      "5.",         ".",
      "+7",         "1 000",
      "１２",       "12222.21",
      "0.004",      "-0",
      "1e-5000",    "2e",
      "\t1",        "42000",
      "1,000",      "-12,345,678.9",
      "1,00",       "0,123",
      "1.000,00",   "12,3456",
      "1,000.00.5", "1,000\n2",
  };
  std::uniform_int_distribution<int> kind(0, 3);
  if (kind(random) == 0)
    return test::U16(kFixed[std::uniform_int_distribution<std::size_t>(0, std::size(kFixed) - 1)(random)]);
  // An amount with up to 9 digits before the point and 0 to 3 after it.
  std::uniform_int_distribution<long long> whole(0, 999'999'999);
  std::uniform_int_distribution<int> decimals(0, 3);
  std::string text = std::to_string(whole(random) >> std::uniform_int_distribution<int>(0, 28)(random));
  // Grouped as a spreadsheet's money format saves it, now and then.
  if (kind(random) == 0)
    for (std::size_t at = text.size(); at > 3; at -= 3) text.insert(at - 3, ",");
  const int places = decimals(random);
  if (places > 0) {
    text += '.';
    for (int i = 0; i < places; ++i)
      text += static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(random));
  }
  return test::U16(text);
}

TEST(RowSheet, GivesWhatTheWindowShowsForRandomRows) {
  test::SeededRandom random(2011);
  for (int row = 0; row < 3000; ++row) {
    std::array<std::u16string, kInputFields.size()> cells;
    for (std::u16string& cell : cells) cell = RandomCell(random);
    ExpectAsTheWindow(cells);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(RowSheet, AnEmptyRowIsTheFreshWindow) {
  const RowSheet run(InputCells{});
  for (int field = 1; field <= calc::kFieldCount; ++field)
    EXPECT_EQ(test::Quoted(calc::kDefaultTexts[static_cast<std::size_t>(field - 1)]),
              test::Quoted(run.Text(field)));
  EXPECT_TRUE(run.Reports().empty());
}

TEST(RowSheet, TheTypicalRowAndItsFailures) {
  const RowSheet typical(InputCells{u"1000", u"", u"", u"", u""});
  EXPECT_EQ(u"1000.00", typical.Text(3));
  EXPECT_EQ(u"12222.21", typical.Text(4));
  EXPECT_EQ(u"54222.21", typical.Text(7));
  EXPECT_EQ(u"54222.21", typical.Text(9));
  EXPECT_TRUE(typical.Reports().empty());

  // Field 1 fails in its own chain and again in field 2's, which reads it first.
  const RowSheet decimal_comma(InputCells{u"1.000,00", u"5", u"", u"", u""});
  ASSERT_EQ(2u, decimal_comma.Reports().size());
  EXPECT_EQ(u"'1.000,00' is not a valid floating point value.", decimal_comma.Reports()[0]);
  EXPECT_EQ(decimal_comma.Reports()[0], decimal_comma.Reports()[1]);
  EXPECT_EQ(u"0.00", decimal_comma.Text(3));

  const RowSheet overflow(InputCells{std::u16string(u"1") + std::u16string(400, u'0'), u"", u"", u"", u""});
  ASSERT_EQ(1u, overflow.Reports().size());
  EXPECT_EQ(u"Floating point overflow.", overflow.Reports()[0]);
}

TEST(RowSheet, ACellOfAMillionDigitsGivesOneReport) {
  const std::u16string digits(1'000'000, u'9');
  const RowSheet run(InputCells{digits, u"", u"", u"", u""});
  // The box keeps what it can hold, 32,767 nines: beyond the extended range, no number.
  EXPECT_EQ(static_cast<std::size_t>(ui::form::kMaxTextLength), run.Text(1).size());
  ASSERT_EQ(1u, run.Reports().size());
  const std::u16string& report = run.Reports()[0];
  EXPECT_EQ(u"'999", report.substr(0, 4));
  EXPECT_EQ(u"999' is not a valid floating point value.", report.substr(report.size() - 41));
  // Shortened as the box shortens it.
  EXPECT_LT(report.size(), 600u);
}

TEST(PastedIntoBox, KeepsWhatAPasteOverTheWholeTextLeaves) {
  EXPECT_EQ(u"12", PastedIntoBox(u"12\n34"));
  EXPECT_EQ(u"12", PastedIntoBox(u"12\r\n34"));
  EXPECT_EQ(u"12", PastedIntoBox(u"12\r34"));
  EXPECT_EQ(u"", PastedIntoBox(u"\n34"));
  EXPECT_EQ(u"  5\t", PastedIntoBox(u"  5\t"));
  const std::u16string long_text(40000, u'1');
  EXPECT_EQ(static_cast<std::size_t>(ui::form::kMaxTextLength), PastedIntoBox(long_text).size());
  // Never half a character at the cut.
  std::u16string emoji(static_cast<std::size_t>(ui::form::kMaxTextLength) - 1, u'1');
  emoji += u"\U0001F600";
  EXPECT_EQ(emoji.size() - 2, PastedIntoBox(emoji).size());
}

}  // namespace
