// UTF-16 text to an output encoding's bytes: the byte-order marks, the message for a character
// that the encoding has no bytes for, naming the character and the encoding, and the names
// that the messages and the options use.
#include "tables/text_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/table_error.h"
#include "tests/tables/tables_test_support.h"

namespace {

using namespace std::string_literals;
using tables::Encoding;
using tables::TextEncoder;

// The mark is asked for in two ways, of the free function and of an encoder, and both must give
// the same bytes. GB18030 and GBK have no mark, which is an empty string and no error. The
// converter is passed for the Unicode encodings too, though only the legacy ones are refused
// without it.
TEST(TextEncoder, WritesEachEncodingsMark) {
  struct Mark {
    Encoding encoding;
    std::string mark;
  };
  const Mark kMarks[] = {{Encoding::kUtf8, "\xEF\xBB\xBF"},
                         {Encoding::kUtf16Le, "\xFF\xFE"},
                         {Encoding::kUtf16Be, "\xFE\xFF"},
                         {Encoding::kGb18030, ""},
                         {Encoding::kGbk, ""}};
  for (const Mark& m : kMarks) {
    EXPECT_EQ(m.mark, tables::ByteOrderMark(m.encoding)) << tables::EncodingName(m.encoding);
    EXPECT_EQ(m.mark, TextEncoder(m.encoding, tables_test::StandInCodecs()).Bom())
        << tables::EncodingName(m.encoding);
  }
}

TEST(TextEncoder, NamesTheCharacterThatTheEncodingHasNoBytesFor) {
  struct Fault {
    Encoding encoding;
    std::u16string text;
    std::string message;
  };
  const Fault kFaults[] = {
      {Encoding::kGbk, u"ab\u00E9c", "the character U+00E9 \"\u00E9\" cannot be written in GBK"},
      {Encoding::kGb18030, u"ab\U0001F600c",
       "the character U+1F600 \"\U0001F600\" cannot be written in GB18030"},
      // A high surrogate before a letter is no pair: it is named alone.
      {Encoding::kGbk, u"ab\xD83D"s + u"c", "the character U+D83D \"\uFFFD\" cannot be written in GBK"},
  };
  for (const Fault& f : kFaults) {
    TextEncoder encoder(f.encoding, tables_test::StandInCodecs());
    std::string out;
    try {
      encoder.Encode(f.text, out);
      ADD_FAILURE() << "encoded " << f.message;
    } catch (const tables::TableError& error) {
      EXPECT_EQ(f.message, error.what());
      // What stands ahead of the fault is already in the output when the error is thrown, with
      // nothing of the faulty character or the c after it.
      EXPECT_EQ("ab", out) << f.message;
    }
  }
}

TEST(TextEncoder, WithoutAConverterALegacyEncodingIsRefused) {
  for (Encoding encoding : {Encoding::kGb18030, Encoding::kGbk}) {
    try {
      // The constructor itself must throw, before there is any text to encode, so reaching the
      // next line is the failure.
      TextEncoder encoder(encoding, nullptr);
      ADD_FAILURE() << "made an encoder for " << tables::EncodingName(encoding);
    } catch (const tables::TableError& error) {
      EXPECT_EQ("this system has no converter for " + std::string(tables::EncodingName(encoding)),
                error.what());
    }
  }
}

TEST(TableFormat, EachEncodingHasOneStandardNameAndIsFoundByAnyOfItsNames) {
  struct Names {
    Encoding encoding;
    const char* name;
    std::vector<const char*> also;  // what the options take as well
  };
  const Names kNames[] = {
      {Encoding::kUtf8, "UTF-8", {"utf-8", "utf8", "Utf8"}},
      {Encoding::kUtf16Le, "UTF-16LE", {"utf-16le", "UTF16LE", "utf16le"}},
      {Encoding::kUtf16Be, "UTF-16BE", {"utf-16be", "utf16be"}},
      {Encoding::kGb18030, "GB18030", {"gb18030", "54936"}},
      {Encoding::kGbk, "GBK", {"gbk", "CP936", "cp936", "936"}},
  };
  for (const Names& n : kNames) {
    EXPECT_EQ(n.name, tables::EncodingName(n.encoding));
    EXPECT_EQ(n.encoding, tables::EncodingNamed(n.name)) << n.name;
    for (const char* also : n.also) EXPECT_EQ(n.encoding, tables::EncodingNamed(also)) << also;
  }
  // Names are matched whole apart from case: the trailing space is not trimmed, and utf-16 without
  // a byte order picks neither of the two. An unknown name gives an empty optional.
  for (const char* none : {"", "utf-16", "utf-32", "latin1", "gb2312", "utf-8 "})
    EXPECT_FALSE(tables::EncodingNamed(none).has_value()) << none;
}

}  // namespace
