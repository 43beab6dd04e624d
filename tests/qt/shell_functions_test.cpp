/*
 * Checks three things of the Qt shell: that ReadShowCommand gives nothing off Windows, how
 * NeutralKeyEvent turns a QKeyEvent into the shared key form, and that the application's icons
 * hold what they should. The key cases are rows of a table run through one parameterized test, so
 * a new key is a new row. The icon tests read the .ico byte by byte and compare the window icon
 * with the image files in the source tree, so they need QUENLOR_SOURCE_DIR and a running
 * QApplication.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <string>

#include "ui/qt/show_command.h"
#include "ui/qt/typed_key.h"

// The toolkit's side of the shell's rules; the rules themselves are tested without a toolkit,
// in tests/form.
namespace {

TEST(ShowCommand, IsNoneWhereThePlatformHasNoSuchRequest) {
#ifndef _WIN32
  EXPECT_FALSE(ui::qt::ReadShowCommand().has_value());
#else
  GTEST_SKIP() << "the starter decides on Windows";
#endif
}

// What the toolkit's press becomes in the shared form: which key, the label of a character key,
// the modifiers, and the text as the platform plugin delivered it. What the press then does is
// the shared rules' to say.
struct KeyCase {
  // Becomes the end of the test's name, so it must be unique in the table and hold letters, digits
  // and underscores alone.
  const char* label;
  int key;
  Qt::KeyboardModifiers modifiers;
  const char* text;  // as one platform plugin or another delivers it
  ui::form::KeyEvent::Key neutral_key;
  // 0 where the key is not a character key.
  char16_t neutral_label;
};

using Key = ui::form::KeyEvent::Key;
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;

class NeutralKeyEvent : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NeutralKeyEvent, TakesTheKeyItsLabelTheModifiersAndTheText) {
  const KeyCase& row = GetParam();
  const QString text = QString::fromLatin1(row.text);
  const QKeyEvent event(QEvent::KeyPress, row.key, row.modifiers, text);
  const ui::form::KeyEvent neutral = ui::qt::NeutralKeyEvent(event, text);
  EXPECT_EQ(row.neutral_key, neutral.key);
  EXPECT_EQ(row.neutral_label, neutral.label);
  EXPECT_EQ(text.toStdU16String(), std::u16string(neutral.text));
  // The expected modifiers are read back from the event, not from the row, because Qt flips a
  // modifier key's own flag: in "modifier_alone" the row gives Key_Shift with Shift, the event
  // then reports no Shift, and the shared form must say the same.
  EXPECT_EQ(event.modifiers().testFlag(Qt::ShiftModifier), neutral.shift);
  EXPECT_EQ(event.modifiers().testFlag(Qt::ControlModifier), neutral.ctrl);
  EXPECT_EQ(event.modifiers().testFlag(Qt::AltModifier), neutral.alt);
}

// The label must come from the key and not from the text: Ctrl+C arrives as "\x03" in one row and
// as "c" in another, and both must give 'C', while AltGr+Q delivers "@" and still has the label
// 'Q'.
INSTANTIATE_TEST_SUITE_P(
    Keys, NeutralKeyEvent,
    ::testing::Values(KeyCase{"digit", Qt::Key_5, kNone, "5", Key::kCharacterKey, u'5'},
                      KeyCase{"keypad_digit", Qt::Key_5, Qt::KeypadModifier, "5", Key::kCharacterKey, u'5'},
                      KeyCase{"letter_as_its_capital", Qt::Key_A, kNone, "a", Key::kCharacterKey, u'A'},
                      KeyCase{"shifted_letter", Qt::Key_A, kShift, "A", Key::kCharacterKey, u'A'},
                      KeyCase{"sign", Qt::Key_BracketLeft, kCtrl, "\x1b", Key::kCharacterKey, u'['},
                      KeyCase{"ctrl_c_x11", Qt::Key_C, kCtrl, "\x03", Key::kCharacterKey, u'C'},
                      KeyCase{"ctrl_c_offscreen", Qt::Key_C, kCtrl, "c", Key::kCharacterKey, u'C'},
                      KeyCase{"altgr_character", Qt::Key_Q, kCtrl | kAlt, "@", Key::kCharacterKey, u'Q'},
                      KeyCase{"space", Qt::Key_Space, kNone, " ", Key::kCharacterKey, u' '},
                      KeyCase{"backspace", Qt::Key_Backspace, kNone, "\x08", Key::kBackspace, 0},
                      KeyCase{"ctrl_backspace", Qt::Key_Backspace, kCtrl, "", Key::kBackspace, 0},
                      KeyCase{"return", Qt::Key_Return, kNone, "\r", Key::kEnter, 0},
                      KeyCase{"keypad_enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", Key::kEnter, 0},
                      KeyCase{"escape", Qt::Key_Escape, kNone, "\x1b", Key::kEscape, 0},
                      KeyCase{"shift_f10", Qt::Key_F10, kShift, "", Key::kF10, 0},
                      KeyCase{"menu_key", Qt::Key_Menu, kNone, "", Key::kMenu, 0},
                      KeyCase{"delete_x11", Qt::Key_Delete, kNone, "\x7f", Key::kOther, 0},
                      KeyCase{"tab", Qt::Key_Tab, kNone, "\t", Key::kOther, 0},
                      KeyCase{"backtab_offscreen", Qt::Key_Backtab, kShift, "\x0b", Key::kOther, 0},
                      KeyCase{"shift_insert", Qt::Key_Insert, kShift, "", Key::kOther, 0},
                      KeyCase{"left", Qt::Key_Left, kNone, "", Key::kOther, 0},
                      KeyCase{"f1", Qt::Key_F1, kNone, "", Key::kOther, 0},
                      KeyCase{"modifier_alone", Qt::Key_Shift, kShift, "", Key::kOther, 0},
                      KeyCase{"unknown_key", Qt::Key_unknown, kNone, "", Key::kOther, 0}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace

namespace {

// Reads a little-endian number of up to four bytes, from the last byte down, so 28 00 00 00 gives
// 0x28, which is 40. The cast to an unsigned byte keeps a value such as 0x89 from being
// sign-extended over the higher bits. The caller must keep the range inside the data.
std::uint32_t Little(const QByteArray& data, qsizetype at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(data[at + i]);
  return value;
}

TEST(ApplicationIcon, HoldsA256PngAndA128BitmapWithAlpha) {
  QFile file(QStringLiteral(QUENLOR_SOURCE_DIR "/ui/win32/resources/quenlor.ico"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray ico = file.readAll();
  ASSERT_EQ(1u, Little(ico, 2, 2));  // an icon
  ASSERT_EQ(2u, Little(ico, 4, 2));  // two images
  struct Entry {
    unsigned width, height, bits, size, offset;
  };
  std::vector<Entry> entries;
  for (int i = 0; i < 2; ++i) {
    // The entries of 16 bytes follow a header of 6, so they start at 6 and 22.
    const qsizetype at = 6 + 16 * i;
    const unsigned w = static_cast<std::uint8_t>(ico[at]);
    const unsigned h = static_cast<std::uint8_t>(ico[at + 1]);
    // One byte cannot hold 256, so the format writes that size as 0.
    entries.push_back({w == 0 ? 256 : w, h == 0 ? 256 : h, Little(ico, at + 6, 2), Little(ico, at + 8, 4),
                       Little(ico, at + 12, 4)});
  }
  EXPECT_EQ(256u, entries[0].width);
  EXPECT_EQ(256u, entries[0].height);
  EXPECT_EQ(32u, entries[0].bits);
  const QByteArray png = ico.mid(entries[0].offset, entries[0].size);
  EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
  QImage large;
  ASSERT_TRUE(large.loadFromData(png, "PNG"));
  EXPECT_EQ(QSize(256, 256), large.size());
  EXPECT_TRUE(large.hasAlphaChannel());

  EXPECT_EQ(128u, entries[1].width);
  EXPECT_EQ(32u, entries[1].bits);
  // Offsets in the directory count from the start of the file, so the bitmap's header fields are
  // read relative to this one.
  const qsizetype dib = entries[1].offset;
  EXPECT_EQ(40u, Little(ico, dib, 4));       // a plain bitmap header, not PNG
  EXPECT_EQ(32u, Little(ico, dib + 14, 2));  // 32 bits per pixel
  // The alpha channel is used: corners transparent, the middle opaque.
  const qsizetype pixels = dib + 40;
  EXPECT_EQ(0, static_cast<std::uint8_t>(ico[pixels + 3]));
  // Alpha is the last of a pixel's four bytes. The first stored pixel is a corner whether the rows
  // run up or down; row 64, column 64 is pixel 8256, whose alpha lies 33027 bytes into the pixels.
  EXPECT_EQ(255, static_cast<std::uint8_t>(ico[pixels + (64 * 128 + 64) * 4 + 3]));
}

TEST(ApplicationIcon, TheWindowsIconHoldsTheSizesTheDesktopDraws) {
  const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
  // Every size drawn as raw rows for the window.
  const QStringList raw = QDir(QStringLiteral(QUENLOR_SOURCE_DIR "/ui/icons"))
                              .entryList({QStringLiteral("quenlor-*.rgba")}, QDir::Files);
  // Without a file the loop below would check nothing and the test would pass.
  ASSERT_FALSE(raw.isEmpty());
  for (const QString& file : raw) {
    // "quenlor-48.rgba" gives "48.rgba", then "48". A name without a number there gives 0, which
    // fails the next assertion.
    const int size = file.section(u'-', 1).section(u'.', 0, 0).toInt();
    ASSERT_TRUE(sizes.contains(QSize(size, size))) << size;
    // The same pixels as the theme's image of that size.
    QImage theme(QStringLiteral(QUENLOR_SOURCE_DIR "/ui/icons/quenlor-%1.png").arg(size));
    ASSERT_FALSE(theme.isNull()) << size;
    // Both images are brought to one format before they are compared, since QImage's equality also
    // looks at the format. Premultiplying drops the colour of fully transparent pixels, so a
    // difference there does not count.
    const QImage shown = QApplication::windowIcon().pixmap(QSize(size, size)).toImage();
    EXPECT_EQ(theme.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              shown.convertToFormat(QImage::Format_ARGB32_Premultiplied))
        << size;
  }
}

}  // namespace
