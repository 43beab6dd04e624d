// UTF-8 and UTF-16: the surrogate pairs, strict decoding of runs that may end inside a
// character, the lenient reading of whole texts, and encoding with a lone surrogate as U+FFFD.
#include "calc/unicode_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace {

using namespace std::string_literals;

// Each range is probed at its first and last unit and just outside, and IsSurrogate must agree
// with the other two together. The parameter is wider than 16 bits, so 0x10000 must not be
// mistaken for a unit made of its low half.
TEST(UnicodeText, TellsTheHalvesOfAPairAtTheirEdges) {
  struct Unit {
    char32_t unit;
    bool high, low;
  };
  const Unit kUnits[] = {{0xD7FF, false, false}, {0xD800, true, false},  {0xDBFF, true, false},
                         {0xDC00, false, true},  {0xDFFF, false, true},  {0xE000, false, false},
                         {0xFFFD, false, false}, {0x10000, false, false}};
  for (const Unit& u : kUnits) {
    // The cast makes the stream print a number in hexadecimal; from C++20 on, a char32_t cannot be
    // written to a narrow stream at all.
    EXPECT_EQ(u.high, calc::IsHighSurrogate(u.unit)) << std::hex << static_cast<unsigned>(u.unit);
    EXPECT_EQ(u.low, calc::IsLowSurrogate(u.unit)) << std::hex << static_cast<unsigned>(u.unit);
    EXPECT_EQ(u.high || u.low, calc::IsSurrogate(u.unit)) << std::hex << static_cast<unsigned>(u.unit);
  }
}

TEST(UnicodeText, APairAndItsCodePointGiveEachOther) {
  struct Pair {
    char32_t code_point;
    char16_t high, low;
  };
  // The code point less 0x10000 is split into two halves of ten bits. For 0x1F600 that leaves
  // 0xF600: the upper bits, 0x3D, give the high half 0xD83D, and the lower ones, 0x200, give the
  // low half 0xDE00. 0x103FF and 0x10400 sit on either side of a step in the high half.
  const Pair kPairs[] = {{0x10000, 0xD800, 0xDC00}, {0x103FF, 0xD800, 0xDFFF}, {0x10400, 0xD801, 0xDC00},
                         {0x1F600, 0xD83D, 0xDE00}, {0x20000, 0xD840, 0xDC00}, {0x10FFFF, 0xDBFF, 0xDFFF}};
  for (const Pair& p : kPairs) {
    const calc::SurrogatePair pair = calc::PairOf(p.code_point);
    EXPECT_EQ(p.high, pair.high) << std::hex << static_cast<unsigned>(p.code_point);
    EXPECT_EQ(p.low, pair.low) << std::hex << static_cast<unsigned>(p.code_point);
    EXPECT_EQ(p.code_point, calc::CodePointOfPair(p.high, p.low))
        << std::hex << static_cast<unsigned>(p.code_point);
  }
  // Every code point beyond the plane: a high and a low half, which give it back.
  for (char32_t c = 0x10000; c <= 0x10FFFF; ++c) {
    const calc::SurrogatePair pair = calc::PairOf(c);
    // ASSERT rather than EXPECT, so that one mistake does not print up to a million failures.
    ASSERT_TRUE(calc::IsHighSurrogate(pair.high) && calc::IsLowSurrogate(pair.low))
        << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(c, calc::CodePointOfPair(pair.high, pair.low)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(UnicodeText, FindsTheCharacterAtAUnit) {
  const std::u16string text = u"a\U0001F600\xD800"s + u"b\xDC00\xD83D";
  struct At {
    std::size_t at;
    bool pair;
    char32_t code_point;
  };
  const At kAt[] = {
      {0, false, u'a'},   {1, true, 0x1F600},
      {2, false, 0xDE00},                      // the low half alone, read from within the pair
      {3, false, 0xD800},                      // a high surrogate before a letter
      {4, false, u'b'},   {5, false, 0xDC00},  // a low surrogate first
      {6, false, 0xD83D},                      // a high surrogate at the end
  };
  // The functions look forward from the unit given and never back: index 1 finds the pair, while
  // index 2, inside it, finds just the low half. A half without its partner counts as one unit and
  // is returned as its own value.
  for (const At& a : kAt) {
    EXPECT_EQ(a.pair, calc::IsPairAt(text, a.at)) << a.at;
    EXPECT_EQ(a.pair ? 2u : 1u, calc::UnitsAt(text, a.at)) << a.at;
    EXPECT_EQ(a.code_point, calc::CodePointAt(text, a.at)) << a.at;
  }
}

struct Utf8Case {
  const char* name;
  // Rows with a NUL inside need the s suffix, since a plain literal would end there when turned
  // into a string.
  std::string bytes;
  std::u16string text;  // decoded before the stop
  // Counts bytes up to the start of the character that stopped the decoding, never to its middle.
  std::size_t consumed;
  // Tells the two ways of stopping early apart: true for bytes that can never become a character,
  // false when the input merely ends inside one and more bytes could complete it.
  bool invalid;
};

// googletest prints a row through this when it fails, so the message shows the name rather than
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Utf8Case& c) { return out << c.name; }

class StrictUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(StrictUtf8, DecodesUpToTheFirstByteThatIsNoCharacterOrCutOff) {
  const Utf8Case& c = GetParam();
  // Text already in the output must survive, as a caller that decodes run by run appends to what
  // it has.
  std::u16string out = u"kept";
  const calc::Decoded decoded = calc::DecodeUtf8(c.bytes, out);
  EXPECT_EQ(u"kept" + c.text, out) << test::Quoted(out);
  EXPECT_EQ(c.consumed, decoded.consumed);
  EXPECT_EQ(c.invalid, decoded.invalid);
}

// The valid rows take the first and last code point of each length. The overlong rows hold values
// that fit in fewer bytes: C0 AF would be "/", and E0 9F BF would be U+07FF. F4 90 80 80 would be
// 0x110000, one past the end of Unicode. "ab" followed by E5 B7 stops at 2 without being invalid,
// since a third byte may still come; "ab" followed by ED A0 80 stops at 2 as invalid, being a
// surrogate.
INSTANTIATE_TEST_SUITE_P(
    Calc, StrictUtf8,
    ::testing::Values(Utf8Case{"empty", "", u"", 0, false},
                      Utf8Case{"ascii_past_a_word", "0123456789abcdefghij", u"0123456789abcdefghij", 20,
                               false},
                      Utf8Case{"nul", "a\0b"s, u"a\0b"s, 3, false},
                      Utf8Case{"two_bytes", "\xC2\x80\xC3\xA9\xDF\xBF", u"\u0080\u00E9\u07FF", 6, false},
                      Utf8Case{"three_bytes", "\xE0\xA0\x80\xE7\xA8\x8E\xED\x9F\xBF\xEF\xBF\xBF",
                               u"\u0800\u7A0E\uD7FF\uFFFF", 12, false},
                      Utf8Case{"four_bytes", "\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
                               u"\U00010000\U0001F600\U0010FFFF", 12, false},
                      Utf8Case{"after_a_word_of_ascii", "12345678\xC3\xA9", u"12345678\u00E9", 10, false},
                      Utf8Case{"overlong_two", "a\xC0\xAF", u"a", 1, true},
                      Utf8Case{"overlong_two_c1", "a\xC1\xBF", u"a", 1, true},
                      Utf8Case{"overlong_three", "\xE0\x9F\xBF", u"", 0, true},
                      Utf8Case{"overlong_four", "\xF0\x8F\xBF\xBF", u"", 0, true},
                      Utf8Case{"surrogate", "ab\xED\xA0\x80", u"ab", 2, true},
                      Utf8Case{"beyond_unicode", "\xF4\x90\x80\x80", u"", 0, true},
                      Utf8Case{"no_lead_f5", "\xF5\x80\x80\x80", u"", 0, true},
                      Utf8Case{"lone_continuation", "x\x80", u"x", 1, true},
                      Utf8Case{"ff", "\xFF", u"", 0, true},
                      Utf8Case{"bad_second_byte", "\xE4\x41", u"", 0, true},
                      Utf8Case{"bad_third_byte", "\xE4\xB8\x41", u"", 0, true},
                      Utf8Case{"bad_fourth_byte", "\xF0\x9F\x98\x41", u"", 0, true},
                      Utf8Case{"cut_after_the_lead", "ab\xE5", u"ab", 2, false},
                      Utf8Case{"cut_after_two_of_three", "ab\xE5\xB7", u"ab", 2, false},
                      Utf8Case{"cut_after_three_of_four", "\xC3\xA9\xF0\x9F\x98", u"\u00E9", 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct Utf16Case {
  const char* name;
  std::string little_endian;  // the big-endian bytes are these with each pair swapped
  std::u16string text;
  // In bytes, not units: the three units of the second row give 6.
  std::size_t consumed;
  bool invalid;
};

std::ostream& operator<<(std::ostream& out, const Utf16Case& c) { return out << c.name; }

class StrictUtf16 : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(StrictUtf16, DecodesUpToTheFirstUnpairedSurrogateOrCutOffUnit) {
  const Utf16Case& c = GetParam();
  std::string big_endian = c.little_endian;
  // The bound i + 1 < size leaves an odd last byte in place, so a cut-off unit is still one stray
  // byte in either order.
  for (std::size_t i = 0; i + 1 < big_endian.size(); i += 2) std::swap(big_endian[i], big_endian[i + 1]);
  // One expectation serves both byte orders, as the swap changes neither the text nor where
  // decoding stops.
  for (bool big : {false, true}) {
    std::u16string out = u"kept";
    const calc::Decoded decoded = calc::DecodeUtf16(big ? big_endian : c.little_endian, big, out);
    EXPECT_EQ(u"kept" + c.text, out) << test::Quoted(out) << ", big-endian " << big;
    EXPECT_EQ(c.consumed, decoded.consumed) << "big-endian " << big;
    EXPECT_EQ(c.invalid, decoded.invalid) << "big-endian " << big;
  }
}

// A high half at the end may still get its partner, so it is left unconsumed and is not invalid,
// even with one byte of the next unit there. A low half without a high one, or a high half before
// a complete unit that is no low half, is invalid at once. In the last row the first D800 stops
// the decoding although the second forms a pair with DC00.
INSTANTIATE_TEST_SUITE_P(
    Calc, StrictUtf16,
    ::testing::Values(Utf16Case{"empty", "", u"", 0, false},
                      Utf16Case{"units", "a\0\x0E\x7A\xFF\xFF"s, u"a\u7A0E\uFFFF", 6, false},
                      Utf16Case{"pair", "\x3D\xD8\x00\xDE"s, u"\U0001F600", 4, false},
                      Utf16Case{"odd_last_byte", "a\0b"s, u"a", 2, false},
                      Utf16Case{"high_at_the_end", "a\0\x3D\xD8"s, u"a", 2, false},
                      Utf16Case{"high_and_a_byte_at_the_end", "\x3D\xD8\x00"s, u"", 0, false},
                      Utf16Case{"lone_low", "a\0\x00\xDC"s, u"a", 2, true},
                      Utf16Case{"high_before_a_letter", "\x00\xD8\x61\x00"s, u"", 0, true},
                      Utf16Case{"high_before_a_high", "\x00\xD8\x00\xD8\x00\xDC"s, u"", 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnicodeText, EncodesWhatItDecodes) {
  // The mix covers one to four bytes in UTF-8, a surrogate pair and a line end. The NUL is added
  // as a string of its own, since a literal taken as a plain pointer would end at it.
  const std::u16string text = test::U16("a,已纳税款 \u00e9\U0001F600\r\n") + std::u16string(1, u'\0');
  for (bool big_endian : {false, true}) {
    std::string bytes;
    calc::EncodeUtf16(text, big_endian, bytes);
    std::u16string back;
    const calc::Decoded decoded = calc::DecodeUtf16(bytes, big_endian, back);
    EXPECT_FALSE(decoded.invalid);
    // Without this, a decoder that stopped early but returned the right text would go unnoticed.
    EXPECT_EQ(bytes.size(), decoded.consumed);
    EXPECT_EQ(text, back);
  }
  // EncodeUtf8 appends, so the first four bytes must stay; substr(4) below leaves them out again.
  std::string utf8 = "kept";
  calc::EncodeUtf8(text, utf8);
  EXPECT_EQ("kepta,已纳税款 \u00e9\U0001F600\r\n"s + '\0', utf8);
  EXPECT_EQ(utf8.substr(4), calc::ToUtf8(text));
  std::u16string back;
  calc::DecodeUtf8(utf8.substr(4), back);
  EXPECT_EQ(text, back);
  // On well-formed input the lenient reading must agree with the strict one.
  EXPECT_EQ(text, calc::FromUtf8(utf8.substr(4)));
}

TEST(UnicodeText, WritesAnUnpairedSurrogateAsTheReplacementCharacter) {
  struct Lone {
    std::u16string text;
    std::u16string written;  // what the encodings hold of it
    std::string utf8;
  };
  // Pairing goes from left to right, and a half is replaced only when its neighbour does not fit.
  // In D83D D83D DE00 the first unit is followed by another high half and is replaced, while the
  // second still forms U+1F600 with DE00. Each replaced half becomes one U+FFFD, three bytes in
  // UTF-8.
  const Lone kLone[] = {
      {u"a\xD800"s, u"a\uFFFD", "a\xEF\xBF\xBD"},
      {u"\xDC00z"s, u"\uFFFDz", "\xEF\xBF\xBDz"},
      // The halves the wrong way round.
      {u"\xDE00\xD83D"s, u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      // A high half before a pair, a low one after it, and one before a high half.
      {u"\xD83D\xD83D\xDE00"s, u"\uFFFD\U0001F600", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {u"\xD83D\xDE00\xDE00"s, u"\U0001F600\uFFFD", "\xF0\x9F\x98\x80\xEF\xBF\xBD"},
      {u"\xDBFF\xDFFF\xDFFF\xDBFF"s, u"\U0010FFFF\uFFFD\uFFFD", "\xF4\x8F\xBF\xBF\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Lone& lone : kLone) {
    const std::string shown = test::Quoted(lone.text);
    std::string bytes;
    calc::EncodeUtf8(lone.text, bytes);
    EXPECT_EQ(lone.utf8, bytes) << shown;
    EXPECT_EQ(lone.utf8, calc::ToUtf8(lone.text)) << shown;
    for (bool big_endian : {false, true}) {
      // The string still holds the UTF-8 result, or that of the other byte order.
      bytes.clear();
      calc::EncodeUtf16(lone.text, big_endian, bytes);
      std::u16string back;
      const calc::Decoded decoded = calc::DecodeUtf16(bytes, big_endian, back);
      // The strict decoder stops at an unpaired surrogate, so reading to the end shows that none
      // reached the bytes.
      EXPECT_EQ(bytes.size(), decoded.consumed) << shown << ", big-endian " << big_endian;
      EXPECT_EQ(lone.written, back) << shown << ", big-endian " << big_endian;
    }
  }
}

TEST(UnicodeText, ReadsEachByteThatStartsNoCharacterAsTheReplacementCharacter) {
  struct Lenient {
    std::string bytes;
    std::u16string text;
  };
  // Each byte that cannot start a character gives one U+FFFD, and reading resumes at the very next
  // byte. So E4 B8 E7 A8 8E fails at E4, then at B8, and then reads the last three as U+7A0E. A
  // character cut off at the end is replaced byte by byte too, where the strict decoder would
  // leave it for later. "A" is written \x41 because a bare "A" would be taken into the escape
  // before it.
  const Lenient kLenient[] = {
      {"", u""},
      {"税 \xFF", u"税 \uFFFD"},
      {"a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
      {"\x80\x80x", u"\uFFFD\uFFFDx"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},              // overlong: both bytes
      {"\xED\xA0\x80!", u"\uFFFD\uFFFD\uFFFD!"},  // a surrogate's three bytes
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xE4\x41", u"\uFFFDA"},                         // the letter that ends the sequence is kept
      {"\xE4\xB8\xE7\xA8\x8E", u"\uFFFD\uFFFD\u7A0E"},  // and so is the character
      {"ok\xE4\xB8", u"ok\uFFFD\uFFFD"},                // a character cut off at the end
      {"\xF0\x9F\x98", u"\uFFFD\uFFFD\uFFFD"},
  };
  for (const Lenient& c : kLenient) {
    const std::u16string text = calc::FromUtf8(c.bytes);
    EXPECT_EQ(c.text, text) << c.bytes << " read as " << test::Quoted(text);
  }
}

}  // namespace
