/*
 * Holds the main window's description to a second copy of the same facts written out by hand:
 * places, texts, fonts, borders, tab order and help lines. The table kExpected drives one test per
 * control and also fixes the order in which the controls are listed. Other tests check rules that
 * tie the parts together, such as box heights that follow from the font and boxes that agree with
 * a fresh calc::FieldSheet. A deliberate change to the description therefore has to be made here
 * too. The tests only read, so their order is free.
 */
#include "ui/form/window_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "calc/errors.h"
#include "calc/field_sheet.h"
#include "tests/test_support.h"
#include "ui/form/font_roles.h"
#include "ui/form/help_text.h"

namespace {

using namespace ui::form;
using calc::ToUtf8;
using test::U16;

// UTF-8 lets the name be compared with plain literals and printed readably when a check fails.
std::string NameOf(const Control& control) { return ToUtf8(ControlName(control)); }

TEST(Window, IsTheDescribedOne) {
  const WindowDescription& window = MainWindow();
  EXPECT_EQ("Form1", ToUtf8(window.name));
  EXPECT_EQ("TForm1", ToUtf8(window.class_name));
  EXPECT_EQ("Quenlor", ToUtf8(window.caption));
  EXPECT_EQ(659, window.client.width);
  EXPECT_EQ(346, window.client.height);
  EXPECT_EQ(ColourRole::kButtonFace, window.colour);
  EXPECT_EQ(96, window.pixels_per_inch);
  const FontDescription& font = DescribedFont(window.font);
  EXPECT_EQ("Tahoma", ToUtf8(font.face));
  EXPECT_EQ(-11, font.height);
  EXPECT_EQ(13, font.line_height);  // the described resolution's TextHeight
  // Nine boxes, the memo and ten labels.
  EXPECT_EQ(20u, window.controls.size());
}

// A control as the window's description gives it, written out here on its own.
struct Expected {
  // Serves both to find the control and to name its test, so it must be unique and made of
  // letters, digits or underscores.
  const char* name;
  int left, top, width, height;
  int tab;  // -1: never takes the focus
  const char* text;
  const char* face;
  // Negative, as in the font description: -15 stands for a size of 15 pixels, and StandInFor is
  // checked against that value with the sign turned.
  int font_height;
  bool antialiased;
  Border border;
  bool read_only;
  // For a box or the memo this is the text of the label that goes with it; for a label it is
  // empty.
  const char* named_as;  // its accessible name
};

constexpr Border kSunken = Border::kSunken;
constexpr Border kFlat = Border::kFlat;
constexpr Border kNoBorder = Border::kNoBorder;

// Row order matters: a later test compares it index by index with the window's list. The label
// numbers do not follow the fields throughout: Label7 is the heading over the memo, so field 7 is
// captioned by Label8, field 8 by Label9 and field 9 by Label10.
const Expected kExpected[] = {
    {"Edit1", 124, 44, 105, 24, 0, "0.00", "System", -15, false, kSunken, false, "1.已纳税款："},
    {"Memo1", 280, 47, 345, 254, 1, "", "System", -15, false, kSunken, true, "说\u3000\u3000明"},
    {"Edit2", 124, 74, 105, 24, 2, "0.00", "System", -15, false, kSunken, false, "2.应补税款："},
    {"Edit3", 124, 104, 105, 22, 3, "0.00", "System", -15, false, kFlat, true, "3.应纳税款："},
    {"Edit4", 124, 134, 105, 22, 4, "0.00", "System", -15, false, kFlat, true, "4.应税所得："},
    {"Edit5", 124, 164, 105, 24, 5, "42000.00", "System", -15, false, kSunken, false, "5.税前扣除："},
    {"Edit6", 124, 194, 105, 24, 6, "0.00", "System", -15, false, kSunken, false, "6.其它扣除："},
    {"Edit7", 124, 224, 105, 22, 7, "42000.00", "System", -15, false, kFlat, true, "7.含税收入："},
    {"Edit8", 124, 252, 105, 24, 8, "0.00", "System", -15, false, kSunken, false, "8.免税收入："},
    {"Edit9", 124, 282, 105, 22, 9, "42000.00", "System", -15, false, kFlat, true, "9.收入合计："},
    {"Label1", 32, 48, 92, 16, -1, "1.已纳税款：", "System", -15, false, kNoBorder, false, ""},
    {"Label2", 32, 78, 92, 16, -1, "2.应补税款：", "System", -15, false, kNoBorder, false, ""},
    {"Label3", 32, 107, 92, 16, -1, "3.应纳税款：", "System", -15, false, kNoBorder, false, ""},
    {"Label4", 32, 137, 92, 16, -1, "4.应税所得：", "System", -15, false, kNoBorder, false, ""},
    {"Label5", 32, 168, 92, 16, -1, "5.税前扣除：", "System", -15, false, kNoBorder, false, ""},
    {"Label6", 32, 198, 92, 16, -1, "6.其它扣除：", "System", -15, false, kNoBorder, false, ""},
    {"Label8", 32, 227, 92, 16, -1, "7.含税收入：", "System", -15, false, kNoBorder, false, ""},
    {"Label9", 32, 256, 92, 16, -1, "8.免税收入：", "System", -15, false, kNoBorder, false, ""},
    {"Label10", 32, 285, 92, 16, -1, "9.收入合计：", "System", -15, false, kNoBorder, false, ""},
    {"Label7", 384, 8, 128, 33, -1, "说\u3000\u3000明", "黑体", -32, true, kNoBorder, false, ""},
};

class DescribedControl : public ::testing::TestWithParam<Expected> {};

TEST_P(DescribedControl, StandsInItsPlaceWithItsTextFontAndBorder) {
  const Expected& row = GetParam();
  const auto& controls = MainWindow().controls;
  const auto found = std::find_if(controls.begin(), controls.end(),
                                  [&row](const Control& control) { return NameOf(control) == row.name; });
  // This has to stop the test, because the next line reads through the iterator, which points at
  // no control if the name was not found.
  ASSERT_NE(controls.end(), found);
  const Control& control = *found;
  EXPECT_EQ(row.left, control.place.left);
  EXPECT_EQ(row.top, control.place.top);
  EXPECT_EQ(row.width, control.place.width);
  EXPECT_EQ(row.height, control.place.height);
  // The description marks a control without a tab stop by kNoTabStop, whatever its value; the
  // table writes -1 for it, so it is translated before the comparison.
  EXPECT_EQ(row.tab, control.tab_index == kNoTabStop ? -1 : control.tab_index);
  EXPECT_EQ(row.text, ToUtf8(control.text));
  const FontDescription& font = DescribedFont(control.font);
  EXPECT_EQ(row.face, ToUtf8(font.face));
  EXPECT_EQ(row.font_height, font.height);
  EXPECT_EQ(row.antialiased, font.antialiased);
  EXPECT_EQ(row.border, control.border);
  EXPECT_EQ(row.read_only, control.read_only);
  EXPECT_EQ(row.named_as, ToUtf8(AccessibleName(control)));
  // True for the numbered boxes only. The memo is a kind of its own and keeps the left alignment,
  // the word wrap and the vertical scroll bar checked further down.
  const bool box = control.kind == ControlKind::kEdit;
  // Boxes stand to the right; the result boxes take no typing, and would take digits only.
  EXPECT_EQ(box ? Alignment::kRight : Alignment::kLeft, control.alignment);
  EXPECT_EQ(box && row.read_only, control.numbers_only);
  EXPECT_EQ(control.kind == ControlKind::kLabel ? ColourRole::kTransparent : ColourRole::kWindowColour,
            control.background);
  const bool memo = control.kind == ControlKind::kMemo;
  EXPECT_EQ(memo, control.word_wrap);
  EXPECT_EQ(memo ? ScrollBars::kVertical : ScrollBars::kNoScrollBars, control.scroll_bars);
}

INSTANTIATE_TEST_SUITE_P(Window, DescribedControl, ::testing::ValuesIn(kExpected),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Window, ListsTheFocusTakersInTabOrderThenTheLabels) {
  const auto& controls = MainWindow().controls;
  // Equal lengths come first, as the loop uses one index for both lists and would otherwise run
  // past the end of the shorter one.
  ASSERT_EQ(std::size(kExpected), controls.size());
  for (std::size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(kExpected[i].name, NameOf(controls[i])) << i;
}

TEST(Window, EveryControlLiesInsideTheClientAreaAndNoTwoOverlap) {
  const WindowDescription& window = MainWindow();
  for (const Control& control : window.controls) {
    const Rect& place = control.place;
    // Right and bottom edges may touch the border of the client area. The widest reach in the
    // table is the memo's, 280 + 345 = 625 of 659.
    EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.width > 0 && place.height > 0 &&
                place.Right() <= window.client.width && place.Bottom() <= window.client.height)
        << NameOf(control);
  }
  for (const Control& a : window.controls) {
    for (const Control& b : window.controls) {
      // Compared by address, so that only the control itself is skipped and two controls with
      // equal contents would still be tested.
      if (&a == &b) continue;
      // The comparisons are strict, so controls may share an edge. Label1 runs from 32 to 32 + 92
      // = 124, exactly where Edit1 begins, and that is no overlap.
      const bool overlap = a.place.left < b.place.Right() && b.place.left < a.place.Right() &&
                           a.place.top < b.place.Bottom() && b.place.top < a.place.Bottom();
      EXPECT_FALSE(overlap) << NameOf(a) << " and " << NameOf(b);
    }
  }
}

TEST(Window, NamesEveryControlOnceAndNumbersTheTabStopsFromZero) {
  std::set<std::string> names;
  std::vector<int> tab_indices;
  for (const Control& control : MainWindow().controls) {
    // insert reports false for a name that is already in the set, which is how a duplicate shows.
    EXPECT_TRUE(names.insert(NameOf(control)).second) << NameOf(control);
    if (control.tab_index != kNoTabStop) tab_indices.push_back(control.tab_index);
    // Holds in both directions: a label never takes the focus, and whatever is not a label must
    // have a tab index.
    EXPECT_EQ(control.kind == ControlKind::kLabel, control.tab_index == kNoTabStop) << NameOf(control);
  }
  std::sort(tab_indices.begin(), tab_indices.end());
  // After sorting, each index must equal its position. A gap such as 0, 2 fails at position 1, and
  // a repeat such as 0, 1, 1 fails at position 2.
  for (std::size_t i = 0; i < tab_indices.size(); ++i) EXPECT_EQ(static_cast<int>(i), tab_indices[i]);

  std::string order;
  for (const Control* control : TabOrder()) order += NameOf(*control) + " ";
  EXPECT_EQ("Edit1 Memo1 Edit2 Edit3 Edit4 Edit5 Edit6 Edit7 Edit8 Edit9 ", order);
  EXPECT_EQ("Edit1", NameOf(FirstFocus()));
}

TEST(Window, BoxesAndCaptionsAreAsHighAsTheirFontMakesThem) {
  for (const Control& control : MainWindow().controls) {
    const int line = DescribedFont(control.font).line_height;
    switch (control.kind) {
      case ControlKind::kEdit:
        // The border and the space inside it add 8 pixels to the line when sunken and 6 when flat.
        // With a line height of 16 this gives the 24 and 22 of the table, and AutomaticHeight must
        // reach the same figure.
        EXPECT_EQ(line + (control.border == Border::kSunken ? 8 : 6), control.place.height)
            << NameOf(control);
        EXPECT_EQ(control.place.height, AutomaticHeight(control)) << NameOf(control);
        break;
      case ControlKind::kLabel:
        EXPECT_EQ(line, control.place.height) << NameOf(control);
        break;
      // The memo's height is chosen freely and scrolls its text, so no rule about the font applies
      // to it.
      case ControlKind::kMemo:
        break;
    }
  }
  // Field 1 is typed in and has a sunken border; field 3 is a result with a flat one.
  EXPECT_EQ(24, AutomaticHeight(Box(1)));
  EXPECT_EQ(22, AutomaticHeight(Box(3)));
}

TEST(Window, EachBoxShowsItsFieldAndTakesTypingWhereTheSheetDoes) {
  // A sheet nobody has typed into. The texts in the description must equal its starting values, or
  // the window would open with figures that do not match the calculation behind it.
  const calc::FieldSheet sheet;
  for (int field = 1; field <= calc::kFieldCount; ++field) {
    const Control& box = Box(field);
    EXPECT_EQ(ControlKind::kEdit, box.kind);
    EXPECT_EQ(field, box.number);
    EXPECT_EQ(ToUtf8(sheet.Text(field)), ToUtf8(box.text)) << field;
    EXPECT_EQ(sheet.Field(field).is_result, box.read_only) << field;
    EXPECT_EQ(box.read_only ? Border::kFlat : Border::kSunken, box.border) << field;
    const Control* caption = CaptionOf(box);
    // Must stop the test here, since the checks below read through the pointer.
    ASSERT_NE(nullptr, caption) << field;
    // "N." and four characters and a full-width colon.
    const std::u16string expected_start = std::u16string(1, static_cast<char16_t>(u'0' + field)) + u".";
    // A position of 0 means that the caption starts with the number and its point, not merely that
    // it contains them.
    EXPECT_EQ(0u, caption->text.find(expected_start)) << field;
    EXPECT_EQ(7u, caption->text.size()) << field;
    EXPECT_EQ(u'\uFF1A', caption->text.back()) << field;
  }
  // Asking for a field that does not exist gives null rather than a neighbouring box, and a label
  // has no caption of its own.
  EXPECT_EQ(nullptr, FindControl(ControlKind::kEdit, 10));
  EXPECT_EQ(nullptr, CaptionOf(*FindControl(ControlKind::kLabel, 1)));
}

TEST(Fonts, TheDescribedFacesAndHeights) {
  const FontDescription& system = DescribedFont(FontRole::kSystem);
  EXPECT_EQ("System", ToUtf8(system.face));
  EXPECT_EQ(-15, system.height);
  EXPECT_EQ(16, system.line_height);
  EXPECT_FALSE(system.antialiased);
  // Comparing addresses shows that both roles lead to one and the same description, not to two
  // that happen to be equal.
  EXPECT_EQ(&system, &DescribedFont(FontRole::kHelpText));  // the help text is set in it too
  const FontDescription& heading = DescribedFont(FontRole::kHeading);
  EXPECT_EQ(u"\u9ED1\u4F53", heading.face);  // 黑体, SimHei
  EXPECT_EQ(-32, heading.height);
  EXPECT_TRUE(heading.antialiased);
}

TEST(Fonts, EveryPlatformHasStandInsAtTheDescribedSize) {
  for (Platform platform : {Platform::kLinux, Platform::kWindows, Platform::kWeb}) {
    for (FontRole role : {FontRole::kSystem, FontRole::kHelpText, FontRole::kHeading, FontRole::kWindow}) {
      const StandIn stand_in = StandInFor(role, platform);
      EXPECT_FALSE(stand_in.faces.empty());
      // Described heights are negative and pixel sizes positive, so the sign is turned: -15
      // becomes 15. The help text may then be 15 or 14, and the Linux check below settles on 14.
      const int described = -DescribedFont(role).height;
      // Only the help text may be set smaller, by a pixel, so that its rows keep to one line.
      if (role == FontRole::kHelpText) {
        EXPECT_TRUE(stand_in.pixel_size == described || stand_in.pixel_size == described - 1);
      } else {
        EXPECT_EQ(described, stand_in.pixel_size);
      }
    }
  }
  // The Linux window is drawn in the one face that holds every character of its texts.
  const StandIn linux_text = StandInFor(FontRole::kSystem, Platform::kLinux);
  EXPECT_EQ("WenQuanYi Zen Hei", ToUtf8(linux_text.faces[0]));
  EXPECT_EQ("WenQuanYi Zen Hei", ToUtf8(StandInFor(FontRole::kHeading, Platform::kLinux).faces[0]));
  EXPECT_EQ(14, StandInFor(FontRole::kHelpText, Platform::kLinux).pixel_size);
}

// A line of the help text spelled out: runs of ASCII spaces (sp) and ideographic spaces (IS)
// counted, the pieces between them in order.
struct Piece {
  // For a run of spaces this must be at least 1. With 0 the text is taken literally, so a run of
  // no spaces would put the letters "sp" into the line.
  int count;
  const char* text;  // "sp", "IS", or the piece itself when count is 0
};
std::u16string Spell(std::initializer_list<Piece> pieces) {
  std::u16string out;
  for (const Piece& piece : pieces) {
    if (piece.count > 0) {
      out.append(static_cast<std::size_t>(piece.count), piece.text[0] == 'I' ? u'\u3000' : u' ');
    } else {
      out += U16(piece.text);
    }
  }
  return out;
}

TEST(HelpText, HasItsTwentyFourLinesExactly) {
  const auto sp = [](int n) { return Piece{n, "sp"}; };
  const auto is = [](int n) { return Piece{n, "IS"}; };
  const auto t = [](const char* text) { return Piece{0, text}; };
  // Both tables carry the same heading line, so it is built once and used twice.
  const std::u16string head =
      Spell({t("级数"), is(1), t("含__税__级__距"), is(1), t("税率％"), is(1), t("速算扣除数")});
  // The last column can be checked against the others: it is the lower bound times the rise in
  // rate, plus the figure from the row above. In the first table, row 2 gives 5,000 × 5% = 250 and
  // row 3 gives 10,000 × 10% + 250 = 1250. In the second, row 2 gives 15,000 × 5% = 750 and row 3
  // gives 30,000 × 10% + 750 = 3750.
  const std::u16string expected[kHelpLineCount] = {
      Spell({t("计算公式：")}),
      Spell({is(2), t("1+2=3;")}),
      Spell({is(2), sp(1), t("(4*老%*八/12)+(4*新%*四/12)=3;"), sp(1)}),
      Spell({is(2), t("4+5+6=7;"), sp(1)}),
      Spell({is(2), t("7+8=9;")}),
      u"",
      Spell({t("1～8月计税标准：")}),
      head,
      Spell({sp(3), t("1"), sp(15), is(1), t("<="), sp(2), t("5,000"), sp(2), is(1), sp(5), t("5"), is(2),
             sp(5), is(2), t("0")}),
      Spell({sp(3), t("2"), is(1), t(">"), sp(2), t("5,000"), sp(2), t("<=10,000"), sp(9), t("10"), sp(17),
             t("250")}),
      Spell({sp(3), t("3"), is(1), t(">10,000"), sp(2), t("<=30,000"), sp(9), t("20"), sp(15), t("1250")}),
      Spell({sp(3), t("4"), is(1), t(">30,000"), sp(2), t("<=50,000"), sp(9), t("30"), sp(15), t("4250")}),
      Spell({sp(3), t("5"), is(1), t(">50,000"), sp(26), t("35"), sp(15), t("6750")}),
      u"",
      Spell({t("9～12月计税标准：")}),
      head,
      Spell({sp(3), t("1"), sp(14), is(1), t("<="), sp(2), t("15,000"), is(1), sp(5), t("5"), is(3), sp(6),
             is(1), t("0")}),
      Spell({sp(3), t("2"), sp(4), t(">15,000"), sp(1), t("<="), sp(2), t("30,000"), sp(7), t("10"), sp(18),
             t("750")}),
      Spell({sp(3), t("3"), sp(4), t(">30,000"), sp(1), t("<="), sp(2), t("60,000"), sp(7), t("20"), sp(16),
             t("3750")}),
      Spell({sp(3), t("4"), sp(4), t(">60,000"), sp(1), t("<=100,000"), sp(7), t("30"), sp(16), t("9750")}),
      Spell({sp(3), t("5"), sp(4), t(">100,000"), sp(23), t("35"), sp(14), t("14750")}),
      u"",
      Spell({t("如有错误请指正:"), sp(1)}),
      Spell({is(15), t("2012-2-23")}),
  };
  for (int i = 0; i < kHelpLineCount; ++i) {
    // Compared as UTF-8 so that a failure prints readable text, and numbered from 1 as a reader
    // would count the lines.
    EXPECT_EQ(ToUtf8(expected[i]), ToUtf8(HelpLines()[static_cast<std::size_t>(i)])) << "line " << i + 1;
  }
  // No tabs; the full-width signs where they belong.
  for (std::u16string_view line : HelpLines()) EXPECT_EQ(std::u16string_view::npos, line.find(u'\t'));
}

TEST(HelpText, JoinsItsLinesWithTheLineBreakAsked) {
  // Both breaks are tried because they differ in length; a joiner or a splitter that counted on
  // one character would fail with the second.
  for (std::u16string_view line_break : {std::u16string_view(u"\n"), std::u16string_view(u"\r\n")}) {
    const std::u16string text = HelpText(line_break);
    std::vector<std::u16string_view> lines;
    for (std::size_t start = 0;;) {
      const std::size_t end = text.find(line_break, start);
      // On the last line end is npos, and the difference is a huge count that substr cuts down to
      // what is left. The views point into text, so they are valid only while it lives, which is
      // until the end of this round.
      lines.push_back(std::u16string_view(text).substr(start, end - start));
      if (end == std::u16string::npos) break;
      start = end + line_break.size();
    }
    // A break after the last line would add an empty piece here and fail the count, so the breaks
    // stand between the lines only. The check also keeps the loop below within both lists.
    ASSERT_EQ(HelpLines().size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(HelpLines()[i], lines[i]) << "line " << i + 1;
  }
}

}  // namespace
