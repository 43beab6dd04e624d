#include "ui/form/sheet_binding.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "calc/errors.h"
#include "tests/test_support.h"

namespace {

using calc::ToUtf8;
using ui::form::ErrorMessage;
using ui::form::SheetBinding;

// Nine boxes and a report that log, in order, every text shown and every error reported.
class Bound : public ::testing::Test {
 protected:
  struct Box : ui::form::BoxView {
    Box(std::vector<std::string>& log, int field) : log(log), field(field) {}
    void ShowText(std::u16string_view text) override {
      shown = text;
      log.push_back("box " + std::to_string(field) + " " + ToUtf8(text));
    }
    std::vector<std::string>& log;
    int field;
    std::u16string shown;
  };
  struct Report : ui::form::ErrorReport {
    explicit Report(std::vector<std::string>& log) : log(log) {}
    void ReportError(const ErrorMessage& error) override {
      log.push_back("report " + ToUtf8(error.class_name) + " " + ToUtf8(error.text));
    }
    std::vector<std::string>& log;
  };

  std::array<ui::form::BoxView*, calc::kFieldCount> Views() {
    std::array<ui::form::BoxView*, calc::kFieldCount> views{};
    for (std::size_t i = 0; i < views.size(); ++i) views[i] = &boxes[i];
    return views;
  }
  // The user types text into the box, character by character, each through the key filter.
  void Type(int field, const char* keys) {
    std::u16string text = boxes[static_cast<std::size_t>(field - 1)].shown;
    for (const char* key = keys; *key != '\0'; ++key) {
      if (binding.KeyPress(field, static_cast<char16_t>(*key)) == 0) continue;
      text += static_cast<char16_t>(*key);
      binding.UserEdit(field, text);
    }
  }
  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

  std::vector<std::string> log;
  std::array<Box, calc::kFieldCount> boxes{Box{log, 1}, Box{log, 2}, Box{log, 3}, Box{log, 4}, Box{log, 5},
                                           Box{log, 6}, Box{log, 7}, Box{log, 8}, Box{log, 9}};
  Report report{log};
  SheetBinding binding{Views(), report};
};

using Log = std::vector<std::string>;

TEST_F(Bound, ShowsTheDefaultsOnceAndRunsNothing) {
  EXPECT_EQ((Log{"box 1 0.00", "box 2 0.00", "box 3 0.00", "box 4 0.00", "box 5 42000.00", "box 6 0.00",
                 "box 7 42000.00", "box 8 0.00", "box 9 42000.00"}),
            TakeLog());
}

TEST_F(Bound, ShowsWhatTheChainWritesButNeverEchoesTheEditedBox) {
  TakeLog();
  boxes[0].shown.clear();  // the user selected the box's text, and types over it
  Type(1, "1000");
  const Log shown = TakeLog();
  // Each digit runs the chain 1, 2 -> 3 -> 4 -> 7 -> 9, and each of those writes is shown.
  std::string fields;
  for (const std::string& line : shown) fields += line.substr(4, 1);
  EXPECT_EQ("3479347934793479", fields);
  ASSERT_EQ(16u, shown.size());
  EXPECT_EQ((Log{"box 3 1000.00", "box 4 12222.21", "box 7 54222.21", "box 9 54222.21"}),
            Log(shown.end() - 4, shown.end()));
  EXPECT_EQ(u"1000", binding.Sheet().Text(1));
  EXPECT_EQ(u"", boxes[0].shown);  // nothing came back to the box the user typed in
}

TEST_F(Bound, TypedCharactersMeetTheirFieldsFilter) {
  EXPECT_EQ(0, binding.KeyPress(1, u'.'));  // "0.00" holds a point already
  EXPECT_EQ(0, binding.KeyPress(8, u'a'));
  EXPECT_EQ(u'7', binding.KeyPress(8, u'7'));
  EXPECT_EQ(u'x', binding.KeyPress(3, u'x'));  // a result box has no filter: it takes no typing anyway
}

TEST_F(Bound, AResultFieldRefusesEditsAndShowsNothing) {
  TakeLog();
  for (int field : {3, 4, 7, 9}) {
    EXPECT_TRUE(binding.IsResult(field));
    EXPECT_FALSE(binding.UserEdit(field, u"5")) << field;
  }
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(u"0.00", binding.Sheet().Text(3));
}

TEST_F(Bound, ReportsAnErrorOnceWhereItsRunEndsAndTheOuterRunsFinish) {
  TakeLog();
  binding.UserEdit(5, u"");
  EXPECT_EQ((Log{"report EConvertError '' is not a valid floating point value."}), TakeLog());
  // The report comes while field 9's write is under way; that write has been shown before it.
  binding.UserEdit(8, u"1");
  EXPECT_EQ((Log{"box 9 42001.00", "report EConvertError '' is not a valid floating point value."}),
            TakeLog());
  binding.UserEdit(5, u"3");
  EXPECT_EQ((Log{"box 7 3.00", "box 9 4.00"}), TakeLog());
}

TEST_F(Bound, AHugePasteIsReportedShortened) {
  TakeLog();
  binding.UserEdit(2, std::u16string(1'000'000, u'9') + u"x");
  const Log reports = TakeLog();
  ASSERT_EQ(1u, reports.size());
  EXPECT_LT(reports[0].size(), 700u);
  EXPECT_TRUE(reports[0].starts_with("report EConvertError '9999"));
  EXPECT_TRUE(reports[0].ends_with("9x' is not a valid floating point value."));
}

}  // namespace
