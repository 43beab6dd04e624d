/*
 * Drives a calc::FieldSheet by whole edits and single keys, and checks both the resulting texts
 * and the exact sequence of writes, handler runs and errors. Fields 1 and 2 sum to 3, field 3
 * determines 4, fields 4, 5 and 6 sum to 7, and 7 and 8 sum to 9, whose change recomputes 7 once
 * more. A write that leaves a text as it was runs no handler, which is what ends this circle. The
 * fixture's callbacks share one log, so tests empty it after their preparing edits and compare
 * what follows.
 */
#include "calc/field_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/errors.h"
#include "calc/key_codes.h"
#include "test_support.h"

namespace {

using calc::FieldSheet;
using calc::ToUtf8;
using test::U16;
using Log = std::vector<std::string>;

// A sheet whose runs, stored writes and reports are logged in the order they happen.
class Sheet : public ::testing::Test {
 protected:
  Sheet() {
    sheet.OnHandlerRun = [this](const char* handler) { log.push_back(std::string("run ") + handler); };
    sheet.OnTextChanged = [this](int field, const std::u16string& text) {
      log.push_back("text " + std::to_string(field) + " " + ToUtf8(text));
    };
    sheet.OnError = [this](const calc::CalcError& error) {
      log.push_back(std::string("error ") + error.ClassName() + " " + ToUtf8(error.Message()));
    };
  }

  // Replaces the whole text in one write, so the handlers run once; the field must be one that
  // accepts edits.
  void Edit(int field, const char* text) { EXPECT_TRUE(sheet.UserEdit(field, U16(text))); }
  // Sends keys one at a time, each appended to the text and, if accepted, running its own chain.
  void Type(int field, const char* keys) {
    for (const char* k = keys; *k != '\0'; ++k) sheet.TypeKey(field, static_cast<char16_t>(*k));
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (int field = 1; field <= calc::kFieldCount; ++field) texts.push_back(ToUtf8(sheet.Text(field)));
    return texts;
  }
  Log TakeLog() { return std::exchange(log, {}); }

  FieldSheet sheet;
  Log log;
};

// Index 0 is field 1. The results already agree with the inputs: 0.00 + 42000.00 + 0.00 gives
// field 7, and adding field 8 gives field 9.
const std::vector<std::string> kDefaults = {"0.00", "0.00",     "0.00", "0.00",    "42000.00",
                                            "0.00", "42000.00", "0.00", "42000.00"};

TEST_F(Sheet, StartsWithTheDefaultsAndRunsNothing) {
  EXPECT_EQ(kDefaults, Texts());
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(sheet.CollectedErrors().empty());
  for (int field : {3, 4, 7, 9}) EXPECT_TRUE(sheet.Field(field).is_result) << field;
  for (int field : {1, 2, 5, 6, 8}) EXPECT_FALSE(sheet.Field(field).is_result) << field;
  for (int outside : {0, calc::kFieldCount + 1})
    EXPECT_THROW(sheet.Text(outside), std::out_of_range) << outside;
}

TEST_F(Sheet, TypingAThousandIntoField1RunsTheWholeChain) {
  Edit(1, "1");  // the whole selected text replaced by the first key
  Type(1, "00");
  TakeLog();
  Type(1, "0");
  // 12222.21 + 42000.00 gives 54222.21 in field 7, and 0.00 more leaves the same in field 9. The
  // last Edit4Change computes field 7 again, finds the same text and so logs no write.
  EXPECT_EQ(
      (Log{"text 1 1000", "run Edit1Change", "text 3 1000.00", "run Edit3Change", "text 4 12222.21",
           "run Edit4Change", "text 7 54222.21", "run Edit7Change", "text 9 54222.21", "run Edit4Change"}),
      TakeLog());
  EXPECT_EQ((std::vector<std::string>{"1000", "0.00", "1000.00", "12222.21", "42000.00", "0.00", "54222.21",
                                      "0.00", "54222.21"}),
            Texts());
}

TEST_F(Sheet, Field6RunsThreeHandlersAndEndsOnAnUnchangedWrite) {
  Edit(6, "5");
  EXPECT_EQ((Log{"text 6 5", "run Edit5Change", "text 7 42005.00", "run Edit7Change", "text 9 42005.00",
                 "run Edit4Change"}),
            TakeLog());
}

TEST_F(Sheet, Field8RecomputesField7FromItsOwnInputs) {
  Edit(8, "7");
  // Field 9 is 42000.00 + 7. Edit4Change then sums fields 4, 5 and 6 to 42000.00 again; if field 8
  // or 9 entered that sum, the circle would not settle.
  EXPECT_EQ((Log{"text 8 7", "run Edit7Change", "text 9 42007.00", "run Edit4Change"}), TakeLog());
  EXPECT_EQ("42000.00", ToUtf8(sheet.Text(7)));
}

TEST_F(Sheet, AnUnchangedResultEndsTheChainBeforeTheSearch) {
  sheet.TypeKey(1, calc::kBackspace);  // 0.0
  // 0.0 still sums to 0.00, so field 3 is not written and Edit3Change does not run.
  EXPECT_EQ((Log{"text 1 0.0", "run Edit1Change"}), TakeLog());
}

TEST_F(Sheet, AFailureStopsItsRunOnlyAndTheSheetRecovers) {
  // An empty text does not parse, so Edit5Change stops before writing and field 7 keeps 42000.00.
  Edit(5, "");
  EXPECT_EQ((Log{"text 5 ", "run Edit5Change", "error EConvertError '' is not a valid floating point value"}),
            TakeLog());

  // The report comes while the write of field 9 is still under way: field 9 already holds its
  // new text, field 7 its old one.
  std::vector<std::string> texts_at_report;
  // This replaces the fixture's sink, so the failure below leaves no error line in the log.
  sheet.OnError = [&](const calc::CalcError&) { texts_at_report = Texts(); };
  Edit(8, "1");
  EXPECT_EQ((Log{"text 8 1", "run Edit7Change", "text 9 42001.00", "run Edit4Change"}), TakeLog());
  EXPECT_EQ(
      (std::vector<std::string>{"0.00", "0.00", "0.00", "0.00", "", "0.00", "42000.00", "1", "42001.00"}),
      texts_at_report);
  // Nothing is written after the report, nor is the new field 9 rolled back.
  EXPECT_EQ(texts_at_report, Texts());

  int reports = 0;
  sheet.OnError = [&](const calc::CalcError&) { ++reports; };
  // Once field 5 parses again the chain catches up: 0.00 + 3 + 0.00 gives field 7, and 3.00 + 1
  // gives field 9.
  Type(5, "3");
  EXPECT_EQ((Log{"text 5 3", "run Edit5Change", "text 7 3.00", "run Edit7Change", "text 9 4.00",
                 "run Edit4Change"}),
            TakeLog());
  EXPECT_EQ(0, reports);
}

TEST_F(Sheet, ReadsInTheHandlersOrder) {
  Edit(1, "");
  TakeLog();
  Edit(2, "abc");
  // Field 1 is read first, whatever field 2 holds.
  EXPECT_EQ(
      (Log{"text 2 abc", "run Edit1Change", "error EConvertError '' is not a valid floating point value"}),
      TakeLog());

  // An overflowing field 1 fails when stored, before field 2 is read.
  Edit(1, ("1" + std::string(400, '0')).c_str());
  // 10^400 fits the extended range but not a double. Field 2 still holds abc, so reading it would
  // have given an EConvertError.
  EXPECT_EQ("error EOverflow Floating point overflow", TakeLog().back());
  EXPECT_EQ("0.00", ToUtf8(sheet.Text(3)));
}

TEST_F(Sheet, EveryKindOfErrorIsReportedOnceAndNeverEscapes) {
  Edit(1, "1e17");  // the sum is fine, its text is not
  EXPECT_EQ("error EInvalidOp Invalid floating point operation", TakeLog().back());
  Edit(1, "1e308");
  TakeLog();
  // Each 1e308 fits a double by itself, but 2e308 is beyond the largest, about 1.8e308.
  Edit(2, "1e308");  // the sum overflows the double range
  EXPECT_EQ((Log{"text 2 1e308", "run Edit1Change", "error EOverflow Floating point overflow"}), TakeLog());
  EXPECT_EQ("0.00", ToUtf8(sheet.Text(3)));
}

TEST_F(Sheet, SumsTextsNotAmounts) {
  Type(6, "4");  // 0.004
  Type(8, "4");
  // Field 7 shows 42000.004 as 42000.00, and field 9 adds 0.004 to that text. Carrying the
  // unrounded amount on would give 42000.008, shown as 42000.01.
  EXPECT_EQ("42000.00", ToUtf8(sheet.Text(7)));
  EXPECT_EQ("42000.00", ToUtf8(sheet.Text(9)));
}

TEST_F(Sheet, ThreeTermSumStaysExtendedUntilStored) {
  // 2^53 + 1 + 1: in double each addition would round back to 2^53.
  Edit(5, "9007199254740992");
  Edit(6, "1");
  TakeLog();
  EXPECT_FALSE(sheet.UserEdit(4, u"1"));  // the one term that is not typed stays 0.00
  Edit(6, "2");
  EXPECT_EQ("9007199254740994.00", ToUtf8(sheet.Text(7)));
}

TEST_F(Sheet, ResultFieldsRefuseEditsAndKeys) {
  for (int field : {3, 4, 7, 9}) {
    EXPECT_FALSE(sheet.UserEdit(field, u"123"));
    sheet.TypeKey(field, u'5');
    // The filter lets the key through, so it is TypeKey itself that refuses result fields.
    EXPECT_EQ(u'5', sheet.KeyPress(field, u'5'));  // no filter: the key comes back
  }
  EXPECT_EQ(kDefaults, Texts());
  EXPECT_TRUE(log.empty());
}

TEST_F(Sheet, KeyFiltersTestTheirOwnFields) {
  // Field 8 holds 0.00, which already has a point, so a second one is refused by returning 0.
  EXPECT_EQ(0, sheet.KeyPress(8, u'.'));
  EXPECT_EQ(u'3', sheet.KeyPress(8, u'3'));
  Edit(8, "12");
  Edit(7 - 6, "1.5");  // field 1 holds a point; field 8 does not
  EXPECT_EQ(u'.', sheet.KeyPress(8, u'.'));
  EXPECT_EQ(0, sheet.KeyPress(1, u'.'));
  char16_t key = u'.';
  // The key is passed by reference and stays as it is when accepted; field 8 holds 12, without a
  // point.
  sheet.Edit7KeyPress(key);  // judges field 8's text
  EXPECT_EQ(u'.', key);
  // The letter and the minus sign are both dropped by the filter.
  Type(8, "a-");
  EXPECT_EQ("12", ToUtf8(sheet.Text(8)));
}

TEST_F(Sheet, IdenticalWritesDoNothing) {
  sheet.SetText(5, u"42000.00");
  Edit(1, "0.00");
  sheet.TypeKey(1, calc::kEnter);
  sheet.TypeKey(1, calc::kEscape);
  EXPECT_TRUE(log.empty());
}

TEST(SheetWithoutSink, CollectsErrorsInOrder) {
  FieldSheet sheet;
  sheet.UserEdit(5, u"");
  // Edit5Change also serves field 6 but reads field 5 first, so the second error again quotes the
  // empty text and not 1x.
  sheet.UserEdit(6, u" 1x ");
  ASSERT_EQ(2u, sheet.CollectedErrors().size());
  EXPECT_EQ("EConvertError", sheet.CollectedErrors()[0].class_name);
  EXPECT_EQ(u"'' is not a valid floating point value", sheet.CollectedErrors()[0].message);
  EXPECT_EQ(u"'' is not a valid floating point value", sheet.CollectedErrors()[1].message);
}

}  // namespace
