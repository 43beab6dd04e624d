/*
 * Checks the text, start-state and key functions behind the user interface, then the program's
 * icon. Most tests are tables that pair an input with its expected result and stream the input
 * into the message, so a failing row names itself. The key table runs as a parameterized suite
 * instead, one test per row. The icon tests read files below QUENLOR_SOURCE_DIR, so they need the
 * source tree at hand. The last one also needs a running QApplication whose window icon was set
 * before the tests start.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <algorithm>
#include <string>

#include "ui/error_text.h"
#include "ui/help_text.h"
#include "ui/start_request.h"
#include "ui/text_convert.h"
#include "ui/title.h"
#include "ui/typed_key.h"

namespace {

// Both "/" and "\\" end a folder name, on any platform. The file name is then cut at its first
// point, not its last, so "my.tax.tool.exe" gives "my". The first letter stays as it is and the
// rest turn to lower case: "RunMe" gives "Runme", while "quenlor" gains no capital. Letters beyond
// ASCII follow the same rule, and an empty path gives an empty title.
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
      {"", ""},
  };
  for (const auto& [path, title] : cases) {
    EXPECT_EQ(QString::fromUtf8(title), ui::DefaultTitle(QString::fromUtf8(path))) << path;
  }
}

TEST(StartState, HonoursMaximizedAndMinimizedOnly) {
  EXPECT_EQ(ui::StartState::kMaximized, ui::StartStateFor(3));
  EXPECT_EQ(ui::StartState::kMinimized, ui::StartStateFor(7));
  // These neighbours of 3 and 7 guard against a range check standing in for the two exact values.
  for (int other : {0, 1, 2, 4, 5, 6, 8, 9, 10, 11}) {
    EXPECT_EQ(ui::StartState::kNormal, ui::StartStateFor(other)) << other;
  }
  // An absent show command means a normal window. Off Windows ReadShowCommand gives no value, so
  // this is the case that applies there.
  EXPECT_EQ(ui::StartState::kNormal, ui::StartStateFor(std::nullopt));
#ifndef _WIN32
  EXPECT_FALSE(ui::ReadShowCommand().has_value());
#endif
}

// The rule compares the last character with "." (U+002E) and knows nothing of punctuation. "/" is
// U+002F, just above, so "x/" becomes "x/."; "-" is U+002D, just below, so "x-" stays. That is
// also why "x!" and a trailing space gain nothing, while digits, letters and "税" do. An empty
// message has no last character and stays empty.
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
  for (const auto& [message, shown] : cases) {
    EXPECT_EQ(QString::fromUtf8(shown), ui::ErrorBoxText(QString::fromUtf8(message))) << message;
  }
}

TEST(ShortenForDisplay, KeepsShortMessagesAndBoundsLongOnes) {
  const QString short_message = QStringLiteral("'12a' is not a valid floating point value");
  // A message within the limits must come back unchanged, with no ellipsis or break added.
  EXPECT_EQ(short_message, ui::ShortenForDisplay(short_message));

  const QString tail = QStringLiteral("' is not a valid floating point value");
  // Ten million digits without a space, as a huge paste into a box could produce. The result must
  // keep the start and the whole tail, so the reader still sees what was wrong, with U+2026
  // marking the gap.
  const QString digits = QStringLiteral("'") + QString(10'000'000, u'1') + tail;
  const QString shown = ui::ShortenForDisplay(digits);
  EXPECT_LT(shown.size(), 600);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("'1111")));
  EXPECT_TRUE(shown.endsWith(tail));
  EXPECT_TRUE(shown.contains(QChar(0x2026)));

  // No run without a space is longer than a box can show on one line.
  qsizetype run = 0, longest = 0;
  for (QChar c : shown) {
    // A line feed counts as a space for QChar::isSpace, so either kind of break ends a run. The
    // opening quote counts towards the first run and the closing one towards the run before the
    // tail's first space.
    run = c.isSpace() ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  EXPECT_LE(longest, 40);
  EXPECT_EQ(QStringLiteral("a b"), ui::ShortenForDisplay(QStringLiteral("a b")));

  // Many short lines pass the test on run length yet would make the box too tall, so line feeds
  // have a bound of their own.
  const QString lines = QStringLiteral("'") + QStringLiteral("1\n").repeated(5000) + tail;
  EXPECT_LE(ui::ShortenForDisplay(lines).count(u'\n'), 12);

  // A surrogate pair is never cut in half.
  const QString pairs = QStringLiteral("'") + QString::fromUtf8("😀").repeated(2000) + tail;
  // Each emoji takes two UTF-16 units, and the quote in front shifts the pairs to units 1 and 2, 3
  // and 4, and so on. A cut or a break placed by counting units alone could therefore fall inside
  // one.
  const QString cut = ui::ShortenForDisplay(pairs);
  // Checked from both sides: a high half needs a low one after it, and a low half needs a high one
  // before it. The index tests come first so that neither end of the string is overrun.
  for (qsizetype i = 0; i < cut.size(); ++i) {
    if (cut[i].isHighSurrogate()) {
      ASSERT_TRUE(i + 1 < cut.size() && cut[i + 1].isLowSurrogate()) << i;
    } else {
      ASSERT_FALSE(cut[i].isLowSurrogate() && (i == 0 || !cut[i - 1].isHighSurrogate())) << i;
    }
  }
}

struct KeyCase {
  // Becomes the test's name, so it must be unique in the table and hold only letters, digits and
  // underscores.
  const char* label;
  int key;
  Qt::KeyboardModifiers modifiers;
  const char* text;  // as one platform plugin or another delivers it
  ui::TypedKey::Kind kind;
  // Compared only when kind is kCharacter; the 0 in the other rows is a filler.
  char16_t character;
};

using Kind = ui::TypedKey::Kind;
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

class ClassifiesKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ClassifiesKey, AsAWindowsEditBoxWould) {
  const KeyCase& row = GetParam();
  // The event is built by hand and passed straight to the function, so no widget or focus is
  // involved. The texts in the table are ASCII, so fromLatin1 turns each byte into the unit of the
  // same value, control characters included.
  const QKeyEvent event(QEvent::KeyPress, row.key, row.modifiers, QString::fromLatin1(row.text));
  const ui::TypedKey typed = ui::ClassifyKeyPress(event);
  EXPECT_EQ(row.kind, typed.kind);
  if (row.kind == Kind::kCharacter) {
    EXPECT_EQ(row.character, typed.character);
  }
}

// Neither the key nor the text decides alone. Ctrl+C must give 3 whether the platform delivers
// "\x03" or "c", and Ctrl+Backspace and Ctrl+Return give 127 and 10 from an empty text. Delete,
// Tab and Backtab stay keys even when a control character comes with them. Ctrl and Alt together
// let the text through, as for "@", but a digit with just one of the two gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, ClassifiesKey,
    ::testing::Values(
        KeyCase{"digit", Qt::Key_5, kNone, "5", Kind::kCharacter, u'5'},
        KeyCase{"keypad_digit", Qt::Key_5, Qt::KeypadModifier, "5", Kind::kCharacter, u'5'},
        KeyCase{"point", Qt::Key_Period, kNone, ".", Kind::kCharacter, u'.'},
        KeyCase{"letter", Qt::Key_A, kNone, "a", Kind::kCharacter, u'a'},
        KeyCase{"shifted_letter", Qt::Key_A, Qt::ShiftModifier, "A", Kind::kCharacter, u'A'},
        KeyCase{"backspace", Qt::Key_Backspace, kNone, "\x08", Kind::kCharacter, 8},
        KeyCase{"return", Qt::Key_Return, kNone, "\r", Kind::kCharacter, 13},
        KeyCase{"keypad_enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", Kind::kCharacter, 13},
        KeyCase{"escape", Qt::Key_Escape, kNone, "\x1b", Kind::kCharacter, 27},
        KeyCase{"ctrl_c_x11", Qt::Key_C, kCtrl, "\x03", Kind::kCharacter, 3},
        KeyCase{"ctrl_c_offscreen", Qt::Key_C, kCtrl, "c", Kind::kCharacter, 3},
        KeyCase{"ctrl_v_x11", Qt::Key_V, kCtrl, "\x16", Kind::kCharacter, 22},
        KeyCase{"ctrl_v_offscreen", Qt::Key_V, kCtrl, "v", Kind::kCharacter, 22},
        KeyCase{"ctrl_x", Qt::Key_X, kCtrl, "x", Kind::kCharacter, 24},
        KeyCase{"ctrl_z", Qt::Key_Z, kCtrl, "z", Kind::kCharacter, 26},
        KeyCase{"ctrl_shift_a", Qt::Key_A, kCtrl | Qt::ShiftModifier, "\x01", Kind::kCharacter, 1},
        KeyCase{"ctrl_h", Qt::Key_H, kCtrl, "\x08", Kind::kCharacter, 8},
        KeyCase{"ctrl_bracket", Qt::Key_BracketLeft, kCtrl, "\x1b", Kind::kCharacter, 27},
        KeyCase{"ctrl_backspace", Qt::Key_Backspace, kCtrl, "", Kind::kCharacter, 127},
        KeyCase{"ctrl_return", Qt::Key_Return, kCtrl, "", Kind::kCharacter, 10},
        KeyCase{"altgr_character", Qt::Key_Q, kCtrl | Qt::AltModifier, "@", Kind::kCharacter, u'@'},
        KeyCase{"delete_x11", Qt::Key_Delete, kNone, "\x7f", Kind::kKey, 0},
        KeyCase{"delete_offscreen", Qt::Key_Delete, kNone, "", Kind::kKey, 0},
        KeyCase{"tab", Qt::Key_Tab, kNone, "\t", Kind::kKey, 0},
        KeyCase{"backtab_offscreen", Qt::Key_Backtab, Qt::ShiftModifier, "\x0b", Kind::kKey, 0},
        KeyCase{"shift_insert", Qt::Key_Insert, Qt::ShiftModifier, "", Kind::kKey, 0},
        KeyCase{"ctrl_insert", Qt::Key_Insert, kCtrl, "", Kind::kKey, 0},
        KeyCase{"left", Qt::Key_Left, kNone, "", Kind::kKey, 0},
        KeyCase{"ctrl_left", Qt::Key_Left, kCtrl, "", Kind::kKey, 0},
        KeyCase{"alt_digit", Qt::Key_1, Qt::AltModifier, "1", Kind::kNothing, 0},
        KeyCase{"ctrl_digit", Qt::Key_1, kCtrl, "1", Kind::kNothing, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// A line of the help text spelled out: runs of ASCII spaces (sp) and ideographic spaces (IS)
// counted, the pieces between them in order.
std::u16string Spell(std::initializer_list<std::pair<int, const char*>> pieces) {
  std::u16string out;
  for (const auto& [count, piece] : pieces) {
    // A positive count asks for that many spaces, and the piece then serves only as a tag whose
    // first letter picks the kind. A count of 0 means the piece is the text itself, so {2, "IS"},
    // {0, "1+2=3;"} gives two ideographic spaces and then the formula.
    if (count > 0) {
      out.append(static_cast<std::size_t>(count), piece[0] == 'I' ? u'\u3000' : u' ');
    } else {
      out += ui::ToU16(QString::fromUtf8(piece));
    }
  }
  return out;
}

TEST(HelpText, HasItsTwentyFourLinesExactly) {
  // These three build the pairs Spell reads; t passes the count 0 that marks literal text.
  const auto sp = [](int n) { return std::pair<int, const char*>{n, "sp"}; };
  const auto is = [](int n) { return std::pair<int, const char*>{n, "IS"}; };
  const auto t = [](const char* text) { return std::pair<int, const char*>{0, text}; };
  // Both tax tables carry the same heading, so it is spelled once and used twice below.
  const std::u16string head =
      Spell({t("级数"), is(1), t("含__税__级__距"), is(1), t("税率％"), is(1), t("速算扣除数")});
  // The array takes its size from kHelpLineCount: a surplus line here would not compile, and a
  // missing one would leave an empty string that fails against the real text.
  const std::u16string expected[ui::kHelpLineCount] = {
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
  for (int i = 0; i < ui::kHelpLineCount; ++i) {
    EXPECT_EQ(expected[i], std::u16string(ui::HelpLines()[static_cast<std::size_t>(i)])) << "line " << i + 1;
  }
  // No tabs; the full-width signs where they belong.
  for (std::u16string_view line : ui::HelpLines()) EXPECT_EQ(std::u16string_view::npos, line.find(u'\t'));
}

}  // namespace

namespace {

// Reads a little-endian number of up to four bytes, starting from its last byte, which weighs
// most: the bytes 00 01 give 256. The cast to an unsigned byte keeps values from 0x80 up from
// being sign-extended where char is signed. The caller must make sure that at + bytes lies within
// data.
std::uint32_t Little(const QByteArray& data, qsizetype at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(data[at + i]);
  return value;
}

TEST(ApplicationIcon, HoldsA256PngAndA128BitmapWithAlpha) {
  QFile file(QStringLiteral(QUENLOR_SOURCE_DIR "/ui/windows/quenlor.ico"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray ico = file.readAll();
  ASSERT_EQ(1u, Little(ico, 2, 2));  // an icon
  ASSERT_EQ(2u, Little(ico, 4, 2));  // two images
  struct Entry {
    unsigned width, height, bits, size, offset;
  };
  std::vector<Entry> entries;
  for (int i = 0; i < 2; ++i) {
    // A 6-byte header comes first, then 16 bytes for each image, so the two entries start at 6 and
    // 22.
    const qsizetype at = 6 + 16 * i;
    // Width and height have one byte each in an icon entry, and 256 does not fit, so the format
    // stores it as 0.
    const unsigned w = static_cast<std::uint8_t>(ico[at]);
    const unsigned h = static_cast<std::uint8_t>(ico[at + 1]);
    entries.push_back({w == 0 ? 256 : w, h == 0 ? 256 : h, Little(ico, at + 6, 2), Little(ico, at + 8, 4),
                       Little(ico, at + 12, 4)});
  }
  EXPECT_EQ(256u, entries[0].width);
  EXPECT_EQ(256u, entries[0].height);
  EXPECT_EQ(32u, entries[0].bits);
  const QByteArray png = ico.mid(entries[0].offset, entries[0].size);
  // The eight bytes that open a PNG file; the image is stored whole, without a bitmap header.
  EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
  QImage large;
  ASSERT_TRUE(large.loadFromData(png, "PNG"));
  EXPECT_EQ(QSize(256, 256), large.size());
  EXPECT_TRUE(large.hasAlphaChannel());

  EXPECT_EQ(128u, entries[1].width);
  EXPECT_EQ(32u, entries[1].bits);
  const qsizetype dib = entries[1].offset;
  EXPECT_EQ(40u, Little(ico, dib, 4));       // a plain bitmap header, not PNG
  EXPECT_EQ(32u, Little(ico, dib + 14, 2));  // 32 bits per pixel
  // The alpha channel is used: corners transparent, the middle opaque.
  const qsizetype pixels = dib + 40;
  // Pixels are stored as blue, green, red, alpha, so alpha is the fourth byte. The first pixel
  // stored is a corner of the image.
  EXPECT_EQ(0, static_cast<std::uint8_t>(ico[pixels + 3]));
  // Row 64, column 64 of 128 is pixel 8256, whose alpha lies 33027 bytes in. Rows of 128 * 4 bytes
  // need no padding, so the plain product holds.
  EXPECT_EQ(255, static_cast<std::uint8_t>(ico[pixels + (64 * 128 + 64) * 4 + 3]));
}

TEST(ApplicationIcon, TheWindowsIconHoldsTheSizesTheDesktopDraws) {
  const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
  for (int size : {16, 24, 32, 48, 64}) {
    // Checked first because QIcon would scale a larger image down for a missing size, and the
    // pixels below would then be compared with a scaled copy.
    ASSERT_TRUE(sizes.contains(QSize(size, size))) << size;
    // The same pixels as the theme's image of that size.
    QImage theme(QStringLiteral(QUENLOR_SOURCE_DIR "/ui/icons/quenlor-%1.png").arg(size));
    ASSERT_FALSE(theme.isNull()) << size;
    const QImage shown = QApplication::windowIcon().pixmap(QSize(size, size)).toImage();
    // Both sides go to one format first, since the trip through a pixmap may change the format and
    // images of different formats do not compare equal.
    EXPECT_EQ(theme.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              shown.convertToFormat(QImage::Format_ARGB32_Premultiplied))
        << size;
  }
}

}  // namespace
