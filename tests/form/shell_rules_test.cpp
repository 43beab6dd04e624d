/*
 * Checks the rules the form's shell follows, without opening a window: start title and state, the
 * wording of error boxes, the plain-text copy of a message, the reading of keys, pasting and the
 * edit menu. Many of the tests are tables of input and expected result, held as UTF-8, widened by
 * U16 for the call and brought back by ToUtf8 for the comparison. The key tests fit together in
 * two stages: ClassifyKey turns a key press into a character, a menu request or neither, and
 * ActionOf says what such a character does to a box. The tests share no changing state and need no
 * order.
 */
#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "calc/errors.h"
#include "tests/test_support.h"
#include "ui/form/edit_menu.h"
#include "ui/form/edit_rules.h"
#include "ui/form/error_text.h"
#include "ui/form/message_copy.h"
#include "ui/form/start_request.h"
#include "ui/form/title.h"
#include "ui/form/typed_key.h"

namespace {

using namespace ui::form;
using calc::ToUtf8;
using test::U16;

// The title is what follows the last slash or backslash, cut at its first point, so
// "my.tax.tool.exe" gives "my" and not "my.tax.tool". The first character stays as it is and the
// rest is lowered: "RunMe" becomes "Runme", while "quenlor" keeps its small q. If nothing stands
// after the last slash or before the point, the title is empty and no other name steps in.
TEST(DefaultTitle, FollowsTheProgramFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"TAXTOOL.EXE", "Taxtool"},
      {"C:\\Program Files\\Tax\\TAXTOOL.EXE", "Taxtool"},
      {"my.tax.tool.exe", "my"},
      {"RunMe", "Runme"},
      {"/usr/bin/Quenlor", "Quenlor"},
      {"/usr/local/bin/quenlor", "quenlor"},
      {"/opt/tax.tools/bin/TaxTool", "Taxtool"},  // a "." in a folder name plays no part
      {"/home/Émile/ÉCOLE.bin", "École"},
      {"ÉCOLE", "École"},  // the first character keeps its case, outside ASCII too
      {"Dir/", ""},
      {".hidden", ""},
      {"", ""},
  };
  for (const auto& [path, title] : cases) EXPECT_EQ(title, ToUtf8(DefaultTitle(U16(path)))) << path;
}

TEST(DefaultTitle, LowersTheCapitalsOfTheEuropeanAlphabetsAndNothingElse) {
  // Each character maps to exactly one character. The dotted İ becomes a plain i with no combining
  // dot after it, and the title-case ǅ stays as it is, since it is neither a capital nor a small
  // letter.
  const std::pair<const char*, const char*> cases[] = {
      {"AZ", "az"},
      {"ÀÖØÞ", "àöøþ"},
      {"×ß÷", "×ß÷"},  // no letters, or no capital
      {"ĀĲĶĹŇŊŶŸŹŽ", "āĳķĺňŋŷÿźž"},
      {"İĸŉſ", "iĸŉſ"},
      {"ΑΩΆΈΊΌΎΏΪΫ", "αωάέίόύώϊϋ"},
      {"ЀЏАЯ", "ѐџая"},
      {"ＡＺ", "ａｚ"},
      {"税0-_~ǅ", "税0-_~ǅ"},
  };
  for (const auto& [capitals, lowered] : cases) {
    // The x takes the first place, where DefaultTitle keeps the case, so that the characters under
    // test fall in the part that is lowered. Without it "AZ" would come back as "Az" and the row
    // would fail.
    EXPECT_EQ(std::string("x") + lowered, ToUtf8(DefaultTitle(U16(std::string("x") + capitals)))) << capitals;
  }
}

TEST(StartState, HonoursMaximizedAndMinimizedOnly) {
  EXPECT_EQ(StartState::kMaximized, StartStateFor(3));
  EXPECT_EQ(StartState::kMinimized, StartStateFor(7));
  // The neighbours of 3 and 7 must not be taken for them, and a missing value, tested below, must
  // give the normal state as well.
  for (int other : {0, 1, 2, 4, 5, 6, 8, 9, 10, 11})
    EXPECT_EQ(StartState::kNormal, StartStateFor(other)) << other;
  EXPECT_EQ(StartState::kNormal, StartStateFor(std::nullopt));
}

// The rule looks at the last character alone and compares its code with that of the point, 0x2E. A
// slash is 0x2F and gets a point; a hyphen is 0x2D and does not, nor do a space, a quote or a
// closing bracket, which lie lower still. A message that already ends in a point is not above it
// and stays single, and an empty message stays empty.
TEST(ErrorBoxText, AppendsAPointAfterCharactersAboveThePoint) {
  const std::pair<const char*, const char*> cases[] = {
      {"Floating point overflow", "Floating point overflow."},
      {"'abc' is not a valid floating point value", "'abc' is not a valid floating point value."},
      {"'' is not a valid floating point value", "'' is not a valid floating point value."},
      {"Done.", "Done."},
      {"x ", "x "},
      {"x!", "x!"},
      {"x\"", "x\""},
      {"x'", "x'"},
      {"x)", "x)"},
      {"x*", "x*"},
      {"x+", "x+"},
      {"x,", "x,"},
      {"x-", "x-"},
      {"x/", "x/."},
      {"x9", "x9."},
      {"x税", "x税."},
      {"", ""},
  };
  for (const auto& [message, shown] : cases) EXPECT_EQ(shown, ToUtf8(ErrorBoxText(U16(message)))) << message;
}

TEST(ShortenForDisplay, KeepsShortMessagesAndBoundsLongOnes) {
  const std::u16string short_message = u"'12a' is not a valid floating point value";
  EXPECT_EQ(short_message, ShortenForDisplay(short_message));

  const std::u16string tail = u"' is not a valid floating point value";
  // Ten million digits stand for a huge paste that failed to convert. The shortened form must keep
  // the opening quote with the first digits and the whole closing phrase, with an ellipsis for
  // what was dropped, so the user can still tell what went wrong.
  const std::u16string digits = u"'" + std::u16string(10'000'000, u'1') + tail;
  const std::u16string shown = ShortenForDisplay(digits);
  EXPECT_LT(shown.size(), 600u);
  EXPECT_TRUE(shown.starts_with(u"'1111"));
  EXPECT_TRUE(shown.ends_with(tail));
  EXPECT_NE(std::u16string::npos, shown.find(u'\u2026'));

  // No run without a space is longer than a box can show on one line.
  std::size_t run = 0, longest = 0;
  for (char16_t c : shown) {
    // A space or a line feed ends a run and the count starts again at zero. The ellipsis counts as
    // part of a run, so the limit of 40 also covers the place where the text was cut.
    run = c == u' ' || c == u'\n' ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  EXPECT_LE(longest, 40u);
  EXPECT_EQ(u"a b", ShortenForDisplay(u"a b"));
  // An ideographic space is a space too: such a run is not broken.
  const std::u16string spaced = std::u16string(30, u'9') + u"\u3000" + std::u16string(30, u'9');
  EXPECT_EQ(spaced, ShortenForDisplay(spaced));

  std::u16string lines = u"'";
  // Here each run is one character long, so the limit on runs never applies. What has to be
  // bounded is the height of the box: 5,000 line feeds go in and at most 12 may come out.
  for (int i = 0; i < 5000; ++i) lines += u"1\n";
  lines += tail;
  const std::u16string cut_lines = ShortenForDisplay(lines);
  EXPECT_LE(std::count(cut_lines.begin(), cut_lines.end(), u'\n'), 12);

  // A surrogate pair is never cut in half.
  std::u16string pairs = u"'";
  // Each of these characters takes two UTF-16 units, so the text holds 4,000 units of pairs. The
  // opening quote shifts the pairs to odd positions, and a cut after an even number of units, say
  // 2, would leave a high half without its low one.
  for (int i = 0; i < 2000; ++i) pairs += u"\U0001F600";
  pairs += tail;
  const std::u16string cut = ShortenForDisplay(pairs);
  for (std::size_t i = 0; i < cut.size(); ++i) {
    const bool high = cut[i] >= 0xD800 && cut[i] <= 0xDBFF;
    const bool low = cut[i] >= 0xDC00 && cut[i] <= 0xDFFF;
    if (high) {
      // The bounds test comes first, so a high half in the last place fails the assertion instead
      // of reading past the end. The branch for a low half guards the first place in the same way.
      ASSERT_TRUE(i + 1 < cut.size() && cut[i + 1] >= 0xDC00 && cut[i + 1] <= 0xDFFF) << i;
    } else if (low) {
      ASSERT_TRUE(i > 0 && cut[i - 1] >= 0xD800 && cut[i - 1] <= 0xDBFF) << i;
    }
  }
}

namespace detail {
// It sits in a namespace of its own so that its full type name carries qualifiers, which
// DescribeError has to strip to arrive at the bare class name.
struct EOutOfResources : std::runtime_error {
  EOutOfResources() : std::runtime_error("Out of system resources") {}
};
}  // namespace detail

TEST(DescribeError, GivesTheClassAndTheMessageAsABoxShowsThem) {
  // The exception is given only the text that failed to convert; the quotes and the phrase around
  // it are part of its message, and the closing point comes from the rule of ErrorBoxText.
  const ErrorMessage conversion = DescribeError(calc::EConvertError(u"abc"));
  EXPECT_EQ("EConvertError", ToUtf8(conversion.class_name));
  EXPECT_EQ("'abc' is not a valid floating point value.", ToUtf8(conversion.text));
  // Caught as a standard exception, the core's error still names its own class.
  const calc::EOverflow overflow;
  const ErrorMessage as_standard = DescribeError(static_cast<const std::exception&>(overflow));
  EXPECT_EQ("EOverflow", ToUtf8(as_standard.class_name));
  EXPECT_EQ("Floating point overflow.", ToUtf8(as_standard.text));
  // Another exception: its type without namespaces, its UTF-8 message.
  const ErrorMessage other = DescribeError(detail::EOutOfResources());
  EXPECT_EQ("EOutOfResources", ToUtf8(other.class_name));
  EXPECT_EQ("Out of system resources.", ToUtf8(other.text));
  // The byte 0xFF cannot occur in UTF-8, so it becomes U+FFFD, written here as its three bytes,
  // and the rest of the message survives. U+FFFD lies above the point, so a point is still added.
  EXPECT_EQ("税 \xEF\xBF\xBD.", ToUtf8(DescribeError(std::runtime_error("税 \xFF")).text));
  // What an error boundary catches, of any type.
  const ErrorMessage caught = DescribeCaught(std::make_exception_ptr(calc::EConvertError(u"1,000.00")));
  EXPECT_EQ("EConvertError", ToUtf8(caught.class_name));
  EXPECT_EQ("'1,000.00' is not a valid floating point value.", ToUtf8(caught.text));
  // Only the class name is compared, because the text that what() returns for bad_alloc differs
  // between standard libraries.
  EXPECT_EQ("bad_alloc", ToUtf8(DescribeCaught(std::make_exception_ptr(std::bad_alloc())).class_name));
  // A thrown int has neither a class name nor a message to ask for, so both parts come from fixed
  // words.
  EXPECT_EQ("Exception", ToUtf8(DescribeCaught(std::make_exception_ptr(42)).class_name));
  EXPECT_EQ("Unknown error.", ToUtf8(DescribeCaught(std::make_exception_ptr(42)).text));
  // A pasted text of millions is shortened before the box sees it.
  EXPECT_LT(DescribeError(calc::EConvertError(std::u16string(1'000'000, u'7'))).text.size(), 600u);
}

TEST(DescribeError, TheFatalBoxNamesTheClassTheModuleAndTheMessage) {
  // The message has its closing point from DescribeError already, so FatalStartText ends only its
  // own first line with one. The line break between them is a bare line feed.
  EXPECT_EQ("Exception EOutOfResources in module Quenlor.exe.\nOut of system resources.",
            ToUtf8(FatalStartText(DescribeError(detail::EOutOfResources()), u"Quenlor.exe")));
  EXPECT_EQ("Application Error", ToUtf8(kFatalStartCaption));
}

TEST(MessageCopy, CopiesCaptionTextAndButtonsBetweenRulesOfDashes) {
  const std::u16string_view ok[] = {u"OK"};
  EXPECT_EQ(
      "---------------------------\r\nQuenlor\r\n---------------------------\r\n"
      "'abc' is not a valid floating point value.\r\n---------------------------\r\nOK   \r\n"
      "---------------------------\r\n",
      ToUtf8(MessageCopyText(u"Quenlor", u"'abc' is not a valid floating point value.", ok, u"\r\n")));
  // The text's own line breaks take the line break asked for; every button is followed by three
  // spaces.
  const std::u16string_view two[] = {u"Yes", u"No"};
  // The text mixes both kinds of break on purpose. "\r\n" must count as one break and turn into a
  // single "\n"; if its two characters were replaced one by one, an empty line would appear
  // between a and b.
  EXPECT_EQ(
      "---------------------------\nT\n---------------------------\na\nb\nc\n"
      "---------------------------\nYes   No   \n---------------------------\n",
      ToUtf8(MessageCopyText(u"T", u"a\r\nb\nc", two, u"\n")));
}

TEST(MessageCopy, TheCopyKeyIsCtrlC) {
  using Key = KeyEvent::Key;
  // The label of the key decides, not the text it produced: with Ctrl held, C copies whether the
  // text is the control character 3 or a plain c. Shift makes no difference, but Ctrl with Alt is
  // refused, since that is how AltGr arrives.
  EXPECT_TRUE(CopiesMessage({Key::kCharacterKey, u'C', u"\x03", false, true, false}));
  EXPECT_TRUE(CopiesMessage({Key::kCharacterKey, u'C', u"c", true, true, false}));
  EXPECT_FALSE(CopiesMessage({Key::kCharacterKey, u'C', u"c", false, false, false}));
  EXPECT_FALSE(CopiesMessage({Key::kCharacterKey, u'C', u"c", false, true, true}));
  EXPECT_FALSE(CopiesMessage({Key::kCharacterKey, u'V', u"v", false, true, false}));
  EXPECT_FALSE(CopiesMessage({Key::kOther, 0, u"", false, true, false}));
}

struct KeyCase {
  const char* label;
  KeyEvent event;
  TypedKey::Kind kind;
  // Compared only when kind is kCharacter; the other rows hold 0 to fill the place.
  char16_t character;
};

using Kind = TypedKey::Kind;
using Key = KeyEvent::Key;
constexpr Key kChar = Key::kCharacterKey;

// The values go into KeyEvent by position, so the order shift, ctrl, alt must match its fields;
// three bools in the wrong order would still compile.
KeyEvent Press(Key key, char16_t label, std::u16string_view text, bool shift = false, bool ctrl = false,
               bool alt = false) {
  return {key, label, text, shift, ctrl, alt};
}

class ClassifiesKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ClassifiesKey, AsAWindowsEditBoxWould) {
  const KeyCase& row = GetParam();
  const TypedKey typed = ClassifyKey(row.event);
  EXPECT_EQ(row.kind, typed.kind);
  if (row.kind == Kind::kCharacter) {
    EXPECT_EQ(row.character, typed.character);
  }
}

// With Ctrl held, a letter, a bracket or the backslash gives its label's code less 64: C is 67 and
// gives 3, the opening bracket is 91 and gives 27. Ctrl+Backspace gives 127, Ctrl+Enter 10, and
// Ctrl with a digit nothing. Ctrl and Alt together mean AltGr, so the text typed is kept; Alt
// alone drops it. The labels become test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, ClassifiesKey,
    ::testing::Values(
        KeyCase{"digit", Press(kChar, u'5', u"5"), Kind::kCharacter, u'5'},
        KeyCase{"point", Press(kChar, u'.', u"."), Kind::kCharacter, u'.'},
        KeyCase{"letter", Press(kChar, u'A', u"a"), Kind::kCharacter, u'a'},
        KeyCase{"shifted_letter", Press(kChar, u'A', u"A", true), Kind::kCharacter, u'A'},
        KeyCase{"full_width_digit", Press(kChar, u'5', u"\uFF15"), Kind::kCharacter, u'\uFF15'},
        KeyCase{"backspace", Press(Key::kBackspace, 0, u"\x08"), Kind::kCharacter, 8},
        KeyCase{"enter", Press(Key::kEnter, 0, u"\r"), Kind::kCharacter, 13},
        KeyCase{"escape", Press(Key::kEscape, 0, u"\x1b"), Kind::kCharacter, 27},
        KeyCase{"ctrl_c_as_x11_gives_it", Press(kChar, u'C', u"\x03", false, true), Kind::kCharacter, 3},
        KeyCase{"ctrl_c_with_its_letter", Press(kChar, u'C', u"c", false, true), Kind::kCharacter, 3},
        KeyCase{"ctrl_v", Press(kChar, u'V', u"v", false, true), Kind::kCharacter, 22},
        KeyCase{"ctrl_shift_a", Press(kChar, u'A', u"\x01", true, true), Kind::kCharacter, 1},
        KeyCase{"ctrl_h", Press(kChar, u'H', u"\x08", false, true), Kind::kCharacter, 8},
        KeyCase{"ctrl_bracket", Press(kChar, u'[', u"\x1b", false, true), Kind::kCharacter, 27},
        KeyCase{"ctrl_backslash", Press(kChar, u'\\', u"\x1c", false, true), Kind::kCharacter, 28},
        KeyCase{"ctrl_close_bracket", Press(kChar, u']', u"\x1d", false, true), Kind::kCharacter, 29},
        KeyCase{"ctrl_backspace", Press(Key::kBackspace, 0, u"", false, true), Kind::kCharacter, 127},
        KeyCase{"ctrl_enter", Press(Key::kEnter, 0, u"", false, true), Kind::kCharacter, 10},
        KeyCase{"ctrl_digit", Press(kChar, u'1', u"1", false, true), Kind::kNothing, 0},
        KeyCase{"altgr_character", Press(kChar, u'Q', u"@", false, true, true), Kind::kCharacter, u'@'},
        KeyCase{"alt_digit", Press(kChar, u'1', u"1", false, false, true), Kind::kNothing, 0},
        KeyCase{"delete", Press(Key::kOther, 0, u"\x7f"), Kind::kKey, 0},
        KeyCase{"tab", Press(Key::kOther, 0, u"\t"), Kind::kKey, 0},
        KeyCase{"ctrl_left", Press(Key::kOther, 0, u"", false, true), Kind::kKey, 0},
        KeyCase{"dead_key", Press(kChar, u'\'', u""), Kind::kKey, 0},
        KeyCase{"shift_f10", Press(Key::kF10, 0, u"", true), Kind::kEditMenu, 0},
        KeyCase{"f10", Press(Key::kF10, 0, u""), Kind::kKey, 0},
        KeyCase{"ctrl_shift_f10", Press(Key::kF10, 0, u"", true, true), Kind::kKey, 0},
        KeyCase{"menu", Press(Key::kMenu, 0, u""), Kind::kEditMenu, 0},
        KeyCase{"shift_menu", Press(Key::kMenu, 0, u"", true), Kind::kEditMenu, 0},
        KeyCase{"alt_menu", Press(Key::kMenu, 0, u"", false, false, true), Kind::kKey, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Paste, TakesTheTextBeforeTheFirstLineBreak) {
  // Either half of a line break ends the text, so a lone "\r" cuts as well. A break in first place
  // leaves nothing, even if text follows it.
  const std::pair<const char*, const char*> cases[] = {
      {"1234\r\n", "1234"}, {"56\n78\n", "56"}, {"9\r", "9"}, {"42", "42"}, {"\n42", ""}, {"", ""},
  };
  for (const auto& [clipboard, pasted] : cases)
    EXPECT_EQ(pasted, ToUtf8(PastedText(U16(clipboard)))) << clipboard;
  EXPECT_TRUE(PasteEdits(u"1", false));
  EXPECT_TRUE(PasteEdits(u"", true));  // replaces the selection with nothing
  EXPECT_FALSE(PasteEdits(u"", false));
}

TEST(TypedCharacter, InsertsErasesOrDoesNothing) {
  for (char16_t c : {u'0', u'9', u'.', u'a', u' ', u'\u7A0E'})
    EXPECT_EQ(TypedAction::kInsert, ActionOf(c)) << int{c};
  EXPECT_EQ(TypedAction::kEraseBack, ActionOf(8));
  // These codes do reach ActionOf as characters: ClassifyKey gives 3 for Ctrl+C, 22 for Ctrl+V and
  // 127 for Ctrl+Backspace. None may be inserted as text, and of the control characters only 8
  // erases.
  for (char16_t c : {1, 3, 10, 13, 22, 27, 31, 127}) EXPECT_EQ(TypedAction::kNothing, ActionOf(c)) << int{c};
}

TEST(EditMenu, ListsTheStandardCommandsInOrderWithTheirMnemonics) {
  std::string order;
  for (const EditMenuEntry& entry : EditMenuEntries()) {
    // A separator is written as a bare dash, so the expected string pins its place among the
    // commands as well as their order. The "&" stands before the mnemonic letter, which is why Cut
    // reads "Cu&t".
    order += entry.separator ? std::string("-") : std::string(entry.name) + "=" + ToUtf8(entry.label);
    order += " ";
  }
  EXPECT_EQ(
      "edit-undo=&Undo - edit-cut=Cu&t edit-copy=&Copy edit-paste=&Paste edit-delete=&Delete - "
      "select-all=Select &All ",
      order);
}

TEST(EditMenu, ShowsOnlyTheShortcutsThatWorkInABox) {
  using ShownKey = ShownShortcut::Key;
  std::string shown;
  for (const EditMenuEntry& entry : EditMenuEntries()) {
    // Undo and Select All have no shortcut to show, so they are passed over here and are missing
    // from the expected string.
    if (entry.separator || entry.shortcut.key == ShownKey::kNone) continue;
    EXPECT_FALSE(entry.shortcut.ctrl && entry.shortcut.shift) << entry.name;
    shown += std::string(entry.name) + ":" + (entry.shortcut.shift ? "Shift+" : "") +
             (entry.shortcut.ctrl ? "Ctrl+" : "") +
             (entry.shortcut.key == ShownKey::kDelete ? "Del" : "Ins") + " ";
  }
  EXPECT_EQ("edit-cut:Shift+Del edit-copy:Ctrl+Ins edit-paste:Shift+Ins edit-delete:Del ", shown);
}

struct MenuCase {
  const char* label;
  EditState state;
  bool enabled[6];  // Undo, Cut, Copy, Paste, Delete, Select All
};

class EditMenuState : public ::testing::TestWithParam<MenuCase> {};

TEST_P(EditMenuState, GreysWhatCannotAct) {
  const MenuCase& row = GetParam();
  // The order must match the columns of MenuCase::enabled, because the loop pairs the two by
  // index.
  const EditCommand commands[] = {EditCommand::kUndo,  EditCommand::kCut,    EditCommand::kCopy,
                                  EditCommand::kPaste, EditCommand::kDelete, EditCommand::kSelectAll};
  // The rows follow from a few conditions. Undo, Cut, Paste and Delete need a box that is not
  // read-only; Cut, Copy and Delete need a selection, Undo something to undo, and Paste text on
  // the clipboard. Select All needs text that is not all selected yet, and works in a read-only
  // box too.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(row.enabled[i], CanAct(commands[i], row.state)) << i;
}

// State: read-only, can undo, has a selection, clipboard has text, has text, all selected.
INSTANTIATE_TEST_SUITE_P(
    States, EditMenuState,
    ::testing::Values(
        MenuCase{"input_box_part_selected", {false, true, true, true, true, false}, {1, 1, 1, 1, 1, 1}},
        MenuCase{"input_box_all_selected", {false, false, true, true, true, true}, {0, 1, 1, 1, 1, 0}},
        MenuCase{"input_box_nothing_selected", {false, false, false, false, true, false}, {0, 0, 0, 0, 0, 1}},
        MenuCase{"empty_input_box", {false, true, false, true, false, false}, {1, 0, 0, 1, 0, 0}},
        MenuCase{"result_box_selected", {true, true, true, true, true, false}, {0, 0, 1, 0, 0, 1}},
        MenuCase{"help_text_all_selected", {true, false, true, true, true, true}, {0, 0, 1, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
