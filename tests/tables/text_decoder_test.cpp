// A table's bytes to text: the byte-order marks, the encoding found from the bytes (UTF-16 by
// its zero bytes, ASCII, then UTF-8 or the platform's GB18030, here a stand-in, and which of the
// two where they read both ways), the encoding named, strict UTF-8 and UTF-16 (decoded by
// calc/unicode_text), and the offset of the first byte that is no text and the message that
// names it; whole and in pieces.
#include "tables/text_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/unicode_text.h"
#include "tables/table_error.h"
#include "tests/tables/tables_test_support.h"
#include "tests/test_support.h"

namespace {

using namespace std::string_literals;
using tables::Encoding;
using tables::TextDecoder;
using tables_test::StandInCodec;
using tables_test::StandInCodecs;

constexpr std::size_t kPieces[] = {1, 2, 3, 5, 1 << 20};

// The text of the bytes, decoded in pieces.
std::u16string Decode(TextDecoder& decoder, std::string_view bytes, std::size_t piece) {
  std::u16string text;
  for (std::size_t at = 0; at < bytes.size(); at += piece) decoder.Decode(bytes.substr(at, piece), text);
  decoder.Finish(text);
  return text;
}

std::string Utf16Le(std::u16string_view text) {
  std::string bytes;
  calc::EncodeUtf16(text, false, bytes);
  return bytes;
}

std::string Utf16Be(std::u16string_view text) {
  std::string bytes;
  calc::EncodeUtf16(text, true, bytes);
  return bytes;
}

// The text of whole characters in UTF-8 and in the stand-in.
std::u16string Utf8Text(std::string_view bytes) {
  std::u16string text;
  EXPECT_EQ(bytes.size(), calc::DecodeUtf8(bytes, text).consumed) << "no whole UTF-8";
  return text;
}

std::u16string StandInText(std::string_view bytes) {
  std::u16string text;
  EXPECT_EQ(bytes.size(), StandInCodec().Decode(bytes, text).consumed) << "no whole stand-in text";
  return text;
}

const std::u16string kHeader = test::U16("姓名,已纳税款\n张三,1000\n");
const std::string kStandIn = "a," + StandInCodec::BytesOf(0x4E01) + StandInCodec::BytesOf(0x5000) + "\n";
// Tab-separated, as a spreadsheet's "Unicode text"; its first character's bytes are ASCII.
const std::u16string kUnicodeText = u"\u5941\u5B57\t1\t2\r\n" + test::U16("张三\t1000\t0\r\n");
// A longer table than the start that shows UTF-16.
const std::u16string kLongTable = [] {
  std::u16string text = kHeader;
  while (text.size() < TextDecoder::kUtf16Probe) text += u"client,1234.56\n";
  return text;
}();
// GBK's 郑伟 (D6 A3 CE B0), which is well-formed UTF-8 too, in the stand-in's reading.
const std::string kZhengWei = "\xD6\xA3\xCE\xB0";

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u16string text;
  std::optional<Encoding> encoding;
  bool bom;
  std::optional<Encoding> named = std::nullopt;
};

std::ostream& operator<<(std::ostream& out, const DecodeCase& c) { return out << c.name; }

class Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, GivesTheTextAndTheEncodingWhateverThePieces) {
  const DecodeCase& c = GetParam();
  for (std::size_t piece : kPieces) {
    TextDecoder decoder(c.named, StandInCodecs());
    EXPECT_EQ(test::Quoted(c.text), test::Quoted(Decode(decoder, c.bytes, piece))) << "pieces of " << piece;
    EXPECT_EQ(c.encoding, decoder.Detected()) << "pieces of " << piece;
    EXPECT_EQ(c.bom, decoder.HadBom()) << "pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, Decoding,
    ::testing::Values(
        DecodeCase{"ascii_stays_undecided", "a,b\n1,2\n", u"a,b\n1,2\n", std::nullopt, false},
        DecodeCase{"empty", "", u"", std::nullopt, false},
        DecodeCase{"utf8_without_mark", "姓名,已纳税款\n张三,1000\n", kHeader, Encoding::kUtf8, false},
        DecodeCase{"utf8_with_mark", "\xEF\xBB\xBF姓名,已纳税款\n张三,1000\n", kHeader, Encoding::kUtf8,
                   true},
        DecodeCase{"utf8_mark_only", "\xEF\xBB\xBF", u"", Encoding::kUtf8, true},
        DecodeCase{"utf16le_with_mark", "\xFF\xFE" + Utf16Le(kHeader), kHeader, Encoding::kUtf16Le, true},
        DecodeCase{"utf16be_with_mark", "\xFE\xFF" + Utf16Be(kHeader), kHeader, Encoding::kUtf16Be, true},
        DecodeCase{"utf16_pair", "\xFF\xFE" + Utf16Le(u"a\U0001F600b"), u"a\U0001F600b", Encoding::kUtf16Le,
                   true},
        DecodeCase{"utf8_four_bytes", "a\xF0\x9F\x98\x80", u"a\U0001F600", Encoding::kUtf8, false},
        DecodeCase{"stand_in_found", kStandIn, u"a,\u4E01\u5000\n", Encoding::kGb18030, false},
        DecodeCase{"stand_in_named", kStandIn, u"a,\u4E01\u5000\n", Encoding::kGbk, false, Encoding::kGbk},
        DecodeCase{"named_utf16_mark_skipped", "\xFF\xFE" + Utf16Le(u"x"), u"x", Encoding::kUtf16Le, true,
                   Encoding::kUtf16Le},
        DecodeCase{"named_utf8_with_its_mark", "\xEF\xBB\xBFx", u"x", Encoding::kUtf8, true, Encoding::kUtf8},
        DecodeCase{"named_utf16_keeps_a_utf8_mark_as_text", "\xEF\xBB\xBF\x78", u"\xBBEF\x78BF",
                   Encoding::kUtf16Le, false, Encoding::kUtf16Le},
        DecodeCase{"nul_bytes", std::string("a\0b\n", 4), std::u16string(u"a\0b\n", 4), std::nullopt, false},
        // A NUL after a line end reads as UTF-16's line end, but one among many units is no UTF-16.
        DecodeCase{"nul_after_a_line_end", "tax,names,\n\0"s + std::string(600, 'x'),
                   u"tax,names,\n" + std::u16string(1, u'\0') + std::u16string(600, u'x'), std::nullopt,
                   false},
        DecodeCase{"nul_bytes_on_both_sides", "a\0,\0\0b\n\0"s, std::u16string(u"a\0,\0\0b\n\0", 8),
                   std::nullopt, false},
        DecodeCase{"utf16le_without_mark", Utf16Le(kHeader), kHeader, Encoding::kUtf16Le, false},
        DecodeCase{"utf16be_without_mark", Utf16Be(kHeader), kHeader, Encoding::kUtf16Be, false},
        DecodeCase{"utf16le_of_ascii_bytes_without_mark", Utf16Le(kUnicodeText), kUnicodeText,
                   Encoding::kUtf16Le, false},
        DecodeCase{"utf16be_ascii_without_mark", Utf16Be(u"tax_paid,name\n1,x\n"), u"tax_paid,name\n1,x\n",
                   Encoding::kUtf16Be, false},
        DecodeCase{"utf16le_longer_than_its_start", Utf16Le(kLongTable), kLongTable, Encoding::kUtf16Le,
                   false},
        DecodeCase{"named_utf8_keeps_utf16_as_text", Utf16Le(u"a,b\n"), std::u16string(u"a\0,\0b\0\n\0", 8),
                   Encoding::kUtf8, false, Encoding::kUtf8},
        DecodeCase{"utf8_mark_later_is_text", "a\xEF\xBB\xBF", u"a\uFEFF", Encoding::kUtf8, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
  const char* name;
  std::string bytes;
  std::int64_t offset;
  const char* message_part;
  std::optional<Encoding> named = std::nullopt;
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) { return out << c.name; }

class DecodingFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(DecodingFault, NamesTheOffsetOfTheFirstByteThatIsNoText) {
  const FaultCase& c = GetParam();
  for (std::size_t piece : kPieces) {
    TextDecoder decoder(c.named, StandInCodecs());
    try {
      Decode(decoder, c.bytes, piece);
      ADD_FAILURE() << "decoded without an error, pieces of " << piece;
    } catch (const tables::TableError& error) {
      EXPECT_EQ(c.offset, error.Where().byte) << "pieces of " << piece << ": " << error.what();
      EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos) << error.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DecodingFault,
    ::testing::Values(
        FaultCase{"no_text_in_either", "name,x\n\xFF\xFE,1\n", 7, "0xFF is not UTF-8 text, nor GB18030"},
        FaultCase{"utf8_then_invalid", "é\n" + std::string(70000, 'x') + "\xC0\xAF", 70003, "not UTF-8 text"},
        FaultCase{"overlong_named", "ab\xC0\xAF", 2, "0xC0 is not UTF-8", Encoding::kUtf8},
        FaultCase{"surrogate_in_utf8_named", "ab\xED\xA0\x80", 2, "0xED is not UTF-8", Encoding::kUtf8},
        FaultCase{"beyond_unicode_named", "\xF4\x90\x80\x80", 0, "0xF4 is not UTF-8", Encoding::kUtf8},
        FaultCase{"cut_at_the_end_named", "ab\xE5\xB7", 2, "ends inside a character of UTF-8",
                  Encoding::kUtf8},
        FaultCase{"cut_at_the_end_found", "ab\xE5", 2, "is not UTF-8 text, nor GB18030"},
        FaultCase{"odd_utf16",
                  "\xFF\xFE"
                  "a\0b"s,
                  4, "ends inside a character of UTF-16LE"},
        FaultCase{"lone_low_surrogate",
                  "\xFF\xFE"
                  "a\0\x00\xDC"s,
                  4, "the unit 0xDC00 is half a surrogate pair, no UTF-16LE text"},
        FaultCase{"lone_high_surrogate",
                  "\xFE\xFF"
                  "\xD8\x00\x00\x61"s,
                  2, "the unit 0xD800 is half a surrogate pair, no UTF-16BE text"},
        FaultCase{"stand_in_then_no_text", kStandIn + "\x80", static_cast<std::int64_t>(kStandIn.size()),
                  "the byte 0x80 is not GB18030 text"},
        FaultCase{"named_stand_in", "ab\xFF", 2, "the byte 0xFF is not GBK text", Encoding::kGbk},
        FaultCase{"utf16_without_mark_cut_at_the_end", Utf16Le(u"a,b\n") + "c", 8,
                  "the table ends inside a character of UTF-16LE"},
        FaultCase{"utf16_without_mark_then_half_a_pair", Utf16Be(kLongTable) + "\xDC\x00"s,
                  static_cast<std::int64_t>(2 * kLongTable.size()),
                  "no UTF-16BE text, which the table was found to be in"}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes that are whole characters both in UTF-8 and in the stand-in: the one found, whose text
// they give.
struct BothWaysCase {
  const char* name;
  std::string bytes;
  Encoding encoding;
};

std::ostream& operator<<(std::ostream& out, const BothWaysCase& c) { return out << c.name; }

class ReadingBothWays : public ::testing::TestWithParam<BothWaysCase> {};

TEST_P(ReadingBothWays, TakesTheReadingWithMoreIdeographsUtf8OnATie) {
  const BothWaysCase& c = GetParam();
  const std::u16string utf8 = Utf8Text(c.bytes);
  const std::u16string stand_in = StandInText(c.bytes);
  ASSERT_NE(utf8, stand_in);
  for (std::size_t piece : kPieces) {
    TextDecoder decoder(std::nullopt, StandInCodecs());
    EXPECT_TRUE((c.encoding == Encoding::kUtf8 ? utf8 : stand_in) == Decode(decoder, c.bytes, piece))
        << "pieces of " << piece;
    EXPECT_EQ(c.encoding, decoder.Detected()) << "pieces of " << piece;
  }
}

// Rows of 郑伟 beyond the lookahead, which starts at the first row and ends just after a D6:
// 65,536 bytes are the first row's 8 and 9,361 rows of 7, and one byte.
std::string ZhengWeiRows() {
  std::string bytes = "name,tax_paid\n" + kZhengWei + ",10\n";
  while (bytes.size() < 14 + 2 * TextDecoder::kLookahead) bytes += kZhengWei + ",1\n";
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ReadingBothWays,
    ::testing::Values(
        // UTF-8's reading is U+05A3 U+03B0: no ideograph, no text a table holds.
        BothWaysCase{"gbk_ideographs_that_are_utf8_too", "name,tax_paid\r\n" + kZhengWei + ",1000\r\n",
                     Encoding::kGb18030},
        // 茅 (C3 A9) is é in UTF-8: plausible, but the ideographs weigh more.
        BothWaysCase{"gbk_ideographs_some_of_them_latin_in_utf8", "\xC3\xA9" + kZhengWei + ",1\n",
                     Encoding::kGb18030},
        BothWaysCase{"gbk_beyond_a_lookahead_that_ends_inside_a_character", ZhengWeiRows(),
                     Encoding::kGb18030},
        // Seven bytes both ways, counted from 0x80 up: 中 followed by "A" makes two of the
        // stand-in's ideographs, the second with one byte below 0x80; the emoji makes only one.
        BothWaysCase{"a_tie_weighs_the_bytes_from_0x80_up", "\xD6\xA3中A\U0001F600,1\n", Encoding::kUtf8},
        BothWaysCase{"utf8_chinese_that_is_gb18030_too", "x,姓名,已纳税款\n", Encoding::kUtf8},
        BothWaysCase{"utf8_latin_and_emoji", "Jos\xC3\xA9,\U0001F600\n", Encoding::kUtf8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decoding, BothReadingsAreWeighedOnTheSameWholeCharacters) {
  // 郑 (D6 A3) and an emoji weigh four bytes both ways; the lookahead ends after E4 B8, which
  // are a whole ideograph of the stand-in but the start of UTF-8's 中. Weighed to the
  // lookahead's end the stand-in would have the more; to its last comma, neither.
  const std::string unit = "\xD6\xA3\U0001F600,";
  std::string bytes;
  while (bytes.size() + unit.size() <= TextDecoder::kLookahead - 2) bytes += unit;
  ASSERT_EQ(TextDecoder::kLookahead - 2, bytes.size());
  bytes += "中\n";
  for (std::size_t piece : kPieces) {
    TextDecoder decoder(std::nullopt, StandInCodecs());
    EXPECT_TRUE(Utf8Text(bytes) == Decode(decoder, bytes, piece)) << "pieces of " << piece;
    EXPECT_EQ(Encoding::kUtf8, decoder.Detected()) << "pieces of " << piece;
  }
}

TEST(Decoding, TheBytesBeyondASCIIAreJudgedOnTheNext64KiBAtMost) {
  // Well-formed UTF-8 through the lookahead, the stand-in's bytes after it: UTF-8 is chosen,
  // and the later bytes fail as UTF-8.
  const std::string lookahead = "é" + std::string(TextDecoder::kLookahead, 'y');
  TextDecoder decoder(std::nullopt, StandInCodecs());
  std::u16string text;
  decoder.Decode(lookahead, text);
  EXPECT_EQ(Encoding::kUtf8, decoder.Detected());
  EXPECT_THROW(decoder.Decode(StandInCodec::BytesOf(0x4E01), text), tables::TableError);
}

TEST(Decoding, WithoutAConverterAGb18030TableIsNoText) {
  TextDecoder decoder(std::nullopt, nullptr);
  std::u16string text;
  try {
    Decode(decoder, kStandIn, 1 << 20);
    ADD_FAILURE() << "decoded";
  } catch (const tables::TableError& error) {
    EXPECT_EQ(2, error.Where().byte) << error.what();
  }
  TextDecoder named(Encoding::kGb18030, nullptr);
  try {
    Decode(named, "a", 1);
    ADD_FAILURE() << "decoded";
  } catch (const tables::TableError& error) {
    EXPECT_STREQ("this system has no converter for GB18030", error.what());
  }
}

}  // namespace
