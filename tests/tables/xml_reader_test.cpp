// The XML reader's tokens: each document fed whole, a byte at a time and in stretches of random
// sizes must give the same tokens and, together, the document's bytes; its entities, CDATA, line
// ends and attributes as XML reads them; and what it refuses, at which byte, however fed.
#include "tables/xml_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tables/table_error.h"
#include "tests/test_support.h"

namespace {

using Token = tables::XmlReader::Token;

// A token as the tables below write it: <name a=[value]> or <name/>, </name>, 'text', and any
// other as its bytes.
std::string Describe(tables::XmlReader& reader, Token token) {
  // Elements are written by their local names and attributes by their full ones, so <x:sst
  // xmlns:x="urn:x"> comes out as <sst xmlns:x=[urn:x]>. The expected tokens in the tables rely on
  // that difference.
  std::string text;
  switch (token) {
    case Token::kStartElement:
      text = "<" + std::string(reader.LocalName());
      for (std::size_t i = 0; i < reader.AttributeCount(); ++i)
        text +=
            " " + std::string(reader.AttributeName(i)) + "=[" + std::string(reader.AttributeValue(i)) + "]";
      // The slash is the one sign of a self-closing element in the expected tokens: such an
      // element gives a single token, and no </name> follows it.
      return text + (reader.SelfClosing() ? "/>" : ">");
    case Token::kEndElement:
      return "</" + std::string(reader.LocalName()) + ">";
    case Token::kText:
      // The quotes make an empty text visible: an empty CDATA section is listed as '' and so
      // differs from no token at all.
      return "'" + std::string(reader.Text()) + "'";
    default:
      // Declarations, comments and instructions end up here. Their bytes are compared as they
      // stand, with nothing resolved in them.
      return std::string(reader.Raw());
  }
}

// What one pass over a document gave. After a fault the tokens read before it stay in the list
// next to the error, so a test that expects success has to check the error as well.
struct Reading {
  std::vector<std::string> tokens;
  std::string error;  // empty where the document was read to its end
  // Stays -1 when nothing failed, which is also the default place of a LimitCase that expects no
  // fault.
  std::int64_t error_byte = -1;
};

// Reads the document fed in stretches of the sizes `stretch` gives, checking as it goes that the
// tokens' bytes are the document's in order and that Depth() counts the open elements.
Reading Read(std::string_view document, const std::function<std::size_t()>& stretch,
             std::size_t most = tables::XmlReader::kMaxTokenBytes) {
  tables::XmlReader reader(most);
  Reading reading;
  std::string raw;
  // The depth is counted here from the tokens alone, so that the reader's own Depth() is checked
  // against something it did not compute.
  std::size_t depth = 0, fed = 0;
  try {
    // Finish() is called from inside the loop, because a token may be settled only by the
    // document's end: the last text of "<b>t</b> tail" is complete once no more bytes can come.
    // Leaving the loop when the bytes run out would lose it.
    for (Token token; (token = reader.Next()) != Token::kEnd;) {
      if (token == Token::kNeedMore) {
        // A request for more bytes is no token. It must show no bytes of its own, or a caller that
        // joins the tokens' bytes would count some of them twice.
        EXPECT_TRUE(reader.Raw().empty());
        // For an empty document both sides are 0, so the first request is answered by Finish()
        // without a Feed().
        if (fed == document.size()) {
          reader.Finish();
        } else {
          // The stretch is cut to what is left, so a size far beyond the document feeds it whole.
          // A stretch of 0 would leave `fed` where it is and the loop could go on forever, which
          // is why the sizes given start at 1.
          const std::size_t size = std::min(stretch(), document.size() - fed);
          reader.Feed(document.substr(fed, size));
          fed += size;
        }
        continue;
      }
      // Compared before this token's bytes are added: at that point `raw` holds exactly the tokens
      // that came earlier, so its length is where this one has to start. With a byte order mark in
      // front, the first token still starts at 0 and its bytes include the mark.
      EXPECT_EQ(raw.size(), reader.Offset());
      raw += reader.Raw();
      // A self-closing tag opens nothing that a later end tag would close, so counting it would
      // leave the depth one too high for the rest of the document.
      if (token == Token::kStartElement && !reader.SelfClosing()) ++depth;
      // This cannot go below zero in a correct reading: an end tag that closes no element is
      // refused by Next() before it gets here.
      if (token == Token::kEndElement) --depth;
      EXPECT_EQ(depth, reader.Depth()) << "after " << reader.Raw();
      reading.tokens.push_back(Describe(reader, token));
    }
    // Reached only when no fault was thrown. For a refused document the bytes joined so far are a
    // mere beginning, and comparing them with the whole would fail without need.
    EXPECT_EQ(document, raw);
  } catch (const tables::TableError& error) {
    reading.error = error.what();
    reading.error_byte = error.Where().byte;
  }
  return reading;
}

// The three ways every document is fed.
std::vector<std::pair<std::string, Reading>> ReadEveryWay(
    std::string_view document, std::size_t most = tables::XmlReader::kMaxTokenBytes) {
  test::SeededRandom random(1957);
  // The sizes run from 1, so that each feed moves on, to 13, which cuts tags, references and
  // characters of several bytes at changing places.
  std::uniform_int_distribution<std::size_t> size(1, 13);
  // 2^30 bytes is more than any document here holds; Read() cuts it down to the document's length,
  // so the first feed brings everything.
  const auto whole = [] { return std::size_t{1} << 30; };
  const auto bytes = [] { return std::size_t{1}; };
  // The captures are by reference, so each call draws the next number from the one generator even
  // after std::function has copied the lambda.
  const auto random_stretches = [&] { return size(random); };
  // A fresh reader is made for each way, so nothing carries over from one reading to the next. The
  // words in front name the way in a failure's message.
  return {{"whole", Read(document, whole, most)},
          {"a byte at a time", Read(document, bytes, most)},
          {"in random stretches", Read(document, random_stretches, most)}};
}

// Gives an empty string for 0 times. Each "<a>" repeated by the nesting cases is 3 bytes, which is
// what lets them compute the byte of the n-th tag.
std::string Repeat(std::string_view text, std::size_t times) {
  std::string repeated;
  for (std::size_t i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// The name becomes part of the test's name, so it must be unique in its table and made of letters,
// digits and underscores. The tokens are written in Describe()'s notation, not as the document's
// bytes.
struct ReadCase {
  const char* name;
  std::string document;
  std::vector<std::string> tokens;
};

// GoogleTest prints a parameter with this operator. Without it a failure would show the bytes of
// the struct instead of the case's name.
std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

class XmlReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(XmlReading, TheSameTokensHoweverFed) {
  const ReadCase& c = GetParam();
  for (const auto& [way, reading] : ReadEveryWay(c.document)) {
    // Checked before the tokens: when a document is refused by mistake, the reader's own message
    // says why the list that follows is short.
    EXPECT_EQ("", reading.error) << way;
    EXPECT_EQ(c.tokens, reading.tokens) << way;
  }
}

// Worked by hand from the document. In "a\r\nb\rc\n\r\nd&#13;&#10;e\r" a carriage return with its
// line feed, or one alone, becomes one line feed, while those written as references stay:
// "a\nb\nc\n\nd\r\ne\n". In an attribute "x\ty\r\nz\rw\nq" becomes "x y z w q", the pair giving
// one space. Text beside a CDATA section is a token apart from it. Since Read() also joins the raw
// bytes, the change of line ends must show in Text() and not in Raw().
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlReading,
    ::testing::Values(
        ReadCase{"sheet",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                 "<worksheet xmlns=\"urn:s\" xmlns:r=\"urn:r\"><sheetData><row r=\"1\" spans=\"1:2\">"
                 "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>12.5</v></c></row><row r=\"2\"/>"
                 "</sheetData></worksheet>",
                 {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", "'\n'",
                  "<worksheet xmlns=[urn:s] xmlns:r=[urn:r]>", "<sheetData>", "<row r=[1] spans=[1:2]>",
                  "<c r=[A1] t=[s]>", "<v>", "'0'", "</v>", "</c>", "<c r=[B1]>", "<v>", "'12.5'", "</v>",
                  "</c>", "</row>", "<row r=[2]/>", "</sheetData>", "</worksheet>"}},
        ReadCase{
            "marked_shared_strings_with_references",
            "\xEF\xBB\xBF<sst count=\"2\"><si><t xml:space=\"preserve\"> a &lt;b&gt; &amp; &quot;c&quot; "
            "&apos;d&apos; </t></si><si><r><t>&#65;&#x42;&#x4e2d;&#x1F600;&#xe9;</t></r></si></sst>",
            {"<sst count=[2]>", "<si>", "<t xml:space=[preserve]>", "' a <b> & \"c\" 'd' '", "</t>", "</si>",
             "<si>", "<r>", "<t>", "'AB中😀é'", "</t>", "</r>", "</si>", "</sst>"}},
        ReadCase{"line_ends_in_text",
                 "<t>a\r\nb\rc\n\r\nd&#13;&#10;e\r</t>",
                 {"<t>", "'a\nb\nc\n\nd\r\ne\n'", "</t>"}},
        ReadCase{"cdata_as_it_stands",
                 "<t>x<![CDATA[<b>&amp; ]]]]>y<![CDATA[\r\n]]><![CDATA[]]></t>",
                 {"<t>", "'x'", "'<b>&amp; ]]'", "'y'", "'\n'", "''", "</t>"}},
        ReadCase{"attributes_quoted_both_ways_spaced_and_prefixed",
                 "<c  r = 'A1'\n t\r\n=\n\"s\" x:y='say \"hi\"' z=\"it&apos;s\"/>",
                 {"<c r=[A1] t=[s] x:y=[say \"hi\"] z=[it's]/>"}},
        ReadCase{"white_space_in_values_is_a_space_but_by_reference",
                 "<a v=\"x\ty\r\nz\rw\nq\" c=\"&#9;&#10;&#13;&#32;\"/>",
                 {"<a v=[x y z w q] c=[\t\n\r ]/>"}},
        ReadCase{"comments_and_instructions",
                 "<!-- a <b> & c --><?pi some data?><a><!----><?x?></a>\n",
                 {"<!-- a <b> & c -->", "<?pi some data?>", "<a>", "<!---->", "<?x?>", "</a>", "'\n'"}},
        ReadCase{"greater_than_in_values_and_text",
                 "<a v=\"x>y\" w='>'>1 > 0</a>",
                 {"<a v=[x>y] w=[>]>", "'1 > 0'", "</a>"}},
        ReadCase{"names_and_text_beyond_ascii",
                 "<表 名=\"值\">文字 é</表>",
                 {"<表 名=[值]>", "'文字 é'", "</表>"}},
        ReadCase{"prefixed_elements",
                 "<x:sst xmlns:x=\"urn:x\"><x:si/></x:sst>",
                 {"<sst xmlns:x=[urn:x]>", "<si/>", "</sst>"}},
        ReadCase{"spaces_before_the_tags_end", "<a ></a ><b/><c\n/>", {"<a>", "</a>", "<b/>", "<c/>"}},
        ReadCase{"what_follows_the_root",
                 "<a/>\n<b>t</b> tail",
                 {"<a/>", "'\n'", "<b>", "'t'", "</b>", "' tail'"}},
        ReadCase{"utf8_named_without_its_hyphen",
                 "<?xml version='1.0' encoding='utf8'?><a/>",
                 {"<?xml version='1.0' encoding='utf8'?>", "<a/>"}},
        ReadCase{"utf8_in_mixed_case",
                 "<?xml version=\"1.0\" encoding=\"Utf-8\" ?><a/>",
                 {"<?xml version=\"1.0\" encoding=\"Utf-8\" ?>", "<a/>"}},
        ReadCase{"empty", "", {}}, ReadCase{"a_mark_alone", "\xEF\xBB\xBF", {"''"}},
        ReadCase{"a_mark_before_text", "\xEF\xBB\xBF \n<a/>", {"' \n'", "<a/>"}},
        ReadCase{
            "u_feff_after_the_start_is_text", "<t>\xEF\xBB\xBFx</t>", {"<t>", "'\xEF\xBB\xBFx'", "</t>"}},
        ReadCase{"nested_as_deep_as_allowed",
                 Repeat("<a>", tables::XmlReader::kMaxDepth) + Repeat("</a>", tables::XmlReader::kMaxDepth),
                 [] {
                   // The list starts with one "<a>" for each level; the resize below then appends
                   // "</a>" until it is twice as long and leaves the first half alone. This many
                   // levels is still allowed, and one more is the refusal nested_too_deep.
                   std::vector<std::string> tokens(tables::XmlReader::kMaxDepth, "<a>");
                   tokens.resize(2 * tables::XmlReader::kMaxDepth, "</a>");
                   return tokens;
                 }()}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// The expected fault in full: the tests compare the whole message, so a change of wording in the
// reader has to be made here too.
struct RefusalCase {
  const char* name;
  std::string document;
  std::string message;
  std::int64_t byte;  // of the fault
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.name; }

// The fault at the first occurrence of `at` in the document; at its end where `at` is empty.
RefusalCase Refusal(const char* name, std::string document, std::string_view at, std::string message) {
  // The first occurrence counts, so `at` must be long enough to single out the faulty place. In <a
  // x="1" y="2" x="3"/> the text x="3 is found at byte 15, where x=" alone would give byte 3. An
  // empty `at` means the end: 33 for the left_open case.
  const std::size_t byte = at.empty() ? document.size() : document.find(at);
  // A text that is not in the document is a mistake in the table, and is reported under the case's
  // name.
  EXPECT_NE(std::string::npos, byte) << name;
  // The byte has been worked out by now, which matters because the document is moved away here.
  return {name, std::move(document), std::move(message), static_cast<std::int64_t>(byte)};
}

class XmlRefusal : public ::testing::TestWithParam<RefusalCase> {};

// The tokens read before the fault are not compared. What must agree is the fault itself: a
// message that depended on how much of a tag had arrived would differ between the three ways.
TEST_P(XmlRefusal, WithTheSameMessageAndPlaceHoweverFed) {
  const RefusalCase& c = GetParam();
  for (const auto& [way, reading] : ReadEveryWay(c.document)) {
    EXPECT_EQ(c.message, reading.error) << way;
    EXPECT_EQ(c.byte, reading.error_byte) << way;
  }
}

// Expanded, lol3 would be 10 times lol2, that 10 times lol1 and that 10 times lol: 1000 copies.
// The fault is expected at byte 22, where the declaration starts, before any of the entities is
// read.
const std::string kBillionLaughs =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n"
    " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
    " <!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
    " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
    "]>\n<lolz>&lol3;</lolz>";

const std::string kDoctypeMessage =
    "the part has a document type declaration, which a workbook's part never has: it is refused, and no "
    "entity of it is read";

// Twenty different names, a0 to a19, then a5 once more with fourteen others between the two. The
// values differ, so that the search for a5="again finds the second one, at byte 163: 2 for "<a",
// 70 for a0 to a9, 90 for a10 to a19 and a space.
std::string ManyAttributesOneTwice() {
  std::string tag = "<a";
  for (int i = 0; i < 20; ++i) tag += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return tag + " a5=\"again\"/>";
}

// A token cut off by the end is placed at its start, an element left open at the document's end,
// and other faults at the byte or reference that is wrong. Some literals are written in an odd way
// on purpose: "\xFF" stands apart from "b", which would otherwise count as a hexadecimal digit,
// and "<?\?>" avoids a trigraph. The last case gives its byte itself, as a search for "<a>" would
// find 0: the tag one level too deep starts after 256 tags of 3 bytes, at 768.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlRefusal,
    ::testing::Values(
        Refusal("billion_laughs", kBillionLaughs, "<!DOCTYPE", kDoctypeMessage),
        Refusal("doctype_inside", "<a><!DOCTYPE a></a>", "<!DOCTYPE", kDoctypeMessage),
        Refusal("entity_of_no_declaration", "<lolz>&lol3;</lolz>", "&lol3;",
                "the entity &lol3; is none of the five XML predefines, and a part declares none"),
        Refusal("entity_in_a_value", "<a v=\"x&nbsp;\"/>", "&nbsp;",
                "the entity &nbsp; is none of the five XML predefines, and a part declares none"),
        Refusal("bare_ampersand", "<t>fish & chips</t>", "& ",
                "this '&' starts no reference: an ampersand in XML text is written &amp;"),
        Refusal("reference_without_its_semicolon", "<t>&amp</t>", "&amp",
                "this '&' starts no reference: an ampersand in XML text is written &amp;"),
        Refusal("upper_case_hexadecimal_mark", "<t>&#X41;</t>", "&#X",
                "this '&' starts no reference: an ampersand in XML text is written &amp;"),
        Refusal("reference_to_nul", "<t>a&#0;</t>", "&#0;",
                "the character reference &#0; is to U+0000, which XML text cannot hold"),
        Refusal("reference_to_a_surrogate", "<a v=\"&#xD800;\"/>", "&#x",
                "the character reference &#xD800; is to U+D800, which XML text cannot hold"),
        Refusal("reference_to_fffe", "<t>&#xFFFE;</t>", "&#x",
                "the character reference &#xFFFE; is to U+FFFE, which XML text cannot hold"),
        Refusal("reference_beyond_unicode", "<t>&#x110000;</t>", "&#x",
                "the character reference &#x110000; is to no character"),
        Refusal("reference_beyond_any_integer", "<t>&#99999999999999999999;</t>", "&#",
                "the character reference &#99999999999999999999; is to no character"),
        Refusal("less_than_in_a_value", "<a v=\"x<y\"/>", "<y",
                "an attribute's value cannot hold '<'; it is written &lt;"),
        Refusal("less_than_in_a_tag", "<a <b>", "<b", "'<' cannot stand here in a start tag"),
        Refusal("not_utf8_in_text",
                "<t>a\xFF"
                "b</t>",
                "\xFF", "the byte 0xFF is not UTF-8 text"),
        Refusal("not_utf8_in_a_value", "<a v=\"\xC3(\"/>", "\xC3", "the byte 0xC3 is not UTF-8 text"),
        Refusal("not_utf8_in_a_name", "<a\xFF/>", "\xFF", "the byte 0xFF is not UTF-8 text"),
        Refusal("not_utf8_in_a_comment", "<!-- \x80 -->", "\x80", "the byte 0x80 is not UTF-8 text"),
        Refusal("overlong_form", "<t>\xC0\xAF</t>", "\xC0", "the byte 0xC0 is not UTF-8 text"),
        Refusal("encoded_surrogate", "<t>\xED\xA0\x80</t>", "\xED", "the byte 0xED is not UTF-8 text"),
        Refusal("character_cut_by_the_end", "<a/>\xE4\xB8", "\xE4", "the byte 0xE4 is not UTF-8 text"),
        Refusal("control_character", "<t>a\x01</t>", "\x01",
                "U+0001 is a control character, which XML text cannot hold"),
        Refusal("ffff_as_it_stands", "<t>\xEF\xBF\xBF</t>", "\xEF",
                "U+FFFF is no character, and XML text cannot hold it"),
        Refusal(
            "utf16_declared", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", "UTF-16",
            "the part is in the encoding UTF-16, not in UTF-8: a workbook's parts are read in UTF-8 only"),
        Refusal("malformed_declaration", "<?xml version=1.0?><a/>", "1.0",
                "'1' cannot stand here in the XML declaration"),
        Refusal("end_tag_of_another", "<row><c></row>", "</row>",
                "the end tag </row> does not close <c>, the element open here"),
        Refusal("end_tag_of_none", "<a/></a>", "</a>", "the end tag </a> closes no element"),
        Refusal("left_open", "<worksheet><sheetData><row r=\"1\">", "",
                "the document ends with <row> still open"),
        Refusal("start_tag_cut_off", "<a><b x=\"1\"", "<b", "the document ends inside a start tag"),
        Refusal("value_cut_off", "<a><b x=\"1", "<b", "the document ends inside a start tag"),
        Refusal("end_tag_cut_off", "<a></a", "</a", "the document ends inside an end tag"),
        Refusal("comment_cut_off", "<a><!-- x --", "<!--", "the document ends inside a comment"),
        Refusal("cdata_cut_off", "<a><![CDATA[x]]", "<![", "the document ends inside a CDATA section"),
        Refusal("instruction_cut_off", "<a><?pi x?", "<?",
                "the document ends inside a processing instruction"),
        Refusal("less_than_at_the_end", "x<", "<", "the document ends inside a tag"),
        Refusal("markup_cut_off", "<a><!DOC", "<!", "the document ends inside markup"),
        Refusal("other_markup", "<a><!ELEMENT a ANY></a>", "<!E",
                "this \"<!\" starts no comment and no CDATA section"),
        Refusal("attributes_without_a_space", "<a x=\"1\"y=\"2\"/>",
                "y=", "'y' cannot stand here in a start tag"),
        Refusal("attribute_twice", "<a x=\"1\" y=\"2\" x=\"3\"/>", "x=\"3",
                "the attribute x is written twice in one tag"),
        Refusal("attribute_twice_among_many", ManyAttributesOneTwice(), "a5=\"again",
                "the attribute a5 is written twice in one tag"),
        Refusal("value_without_quotes", "<a x=1/>", "1/", "'1' cannot stand here in a start tag"),
        Refusal("attribute_without_a_value", "<a x/>", "/>", "'/' cannot stand here in a start tag"),
        Refusal("slash_inside_a_tag", "<a / x=\"1\">", " x",
                "the byte 0x20 cannot stand here in a start tag"),
        Refusal("tag_without_a_name", "< a/>", " a", "the byte 0x20 cannot stand here in a start tag"),
        Refusal("end_tag_with_an_attribute", "<a></a x>", "x>", "'x' cannot stand here in an end tag"),
        Refusal("instruction_without_a_target", "<?\?><a/>", "?>",
                "'?' cannot stand here in a processing instruction"),
        RefusalCase{"nested_too_deep", Repeat("<a>", tables::XmlReader::kMaxDepth + 1),
                    "the elements are nested more than 256 deep", 3 * tables::XmlReader::kMaxDepth}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(XmlAttributes, FoundByLocalOrQualifiedNameAndListedInOrder) {
  tables::XmlReader reader;
  reader.Feed(
      "<rel xmlns:r=\"urn:r\" Id=\"a\" id=\"x\" r:id=\"r&amp;1\" Target = 'b&lt;c' /><x:c r:id=\"1\" "
      "id=\"2\"/>");
  // With everything fed and finished before the first Next(), the reader never has to ask for
  // more, so each call below gives a token or the end.
  reader.Finish();
  ASSERT_EQ(Token::kStartElement, reader.Next());
  EXPECT_EQ("rel", reader.Name());
  // Looked up by local name, xmlns:r would match "r" if it were treated like other attributes. It
  // is still reachable by its qualified name and still counted in the list.
  EXPECT_EQ(std::nullopt, reader.Attribute("r")) << "a namespace declaration is no attribute";
  EXPECT_EQ("urn:r", reader.QualifiedAttribute("xmlns:r"));
  // Names are told apart by case: Id and id are two attributes, and having both in one tag is no
  // repetition.
  EXPECT_EQ("a", reader.Attribute("Id"));
  // Both id and r:id have the local name id; the one written first is given.
  EXPECT_EQ("x", reader.Attribute("id"));
  EXPECT_EQ("x", reader.QualifiedAttribute("id"));
  EXPECT_EQ(std::nullopt, reader.Attribute("missing"));
  // The prefix has to match too: r:id is there, but it does not answer for x:id.
  EXPECT_EQ(std::nullopt, reader.QualifiedAttribute("x:id"));
  // Two values resolved: the first stays valid when the second is made.
  const std::string_view resolved_id = *reader.QualifiedAttribute("r:id");
  const std::string_view target = *reader.Attribute("Target");
  EXPECT_EQ("r&1", resolved_id);
  EXPECT_EQ("b<c", target);
  // A value with nothing to resolve is the tag's own bytes.
  const std::string_view raw = reader.Raw();
  const std::string_view plain = *reader.Attribute("id");
  // Compares addresses, not characters: the value must lie inside the tag's bytes, so a copy with
  // the same text would fail.
  EXPECT_TRUE(plain.data() >= raw.data() && plain.data() + plain.size() <= raw.data() + raw.size());
  // Five with the namespace declaration. An assertion that stops the test, since the loop below
  // uses the indexes.
  ASSERT_EQ(5u, reader.AttributeCount());
  const std::vector<std::string> names = {"xmlns:r", "Id", "id", "r:id", "Target"};
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], reader.AttributeName(i));
  EXPECT_EQ("r:id=\"r&amp;1\"", reader.AttributeRaw(3));
  // The raw form keeps what the value drops: the spaces around the equals sign, the single quotes
  // and the unresolved reference.
  EXPECT_EQ("Target = 'b&lt;c'", reader.AttributeRaw(4));

  // The views taken from the first tag are not used after this call. Neither x nor r is declared
  // for this second element, and it is read all the same: prefixes are not checked against
  // declarations.
  ASSERT_EQ(Token::kStartElement, reader.Next());
  EXPECT_EQ("x:c", reader.Name());
  EXPECT_EQ("c", reader.LocalName());
  // Here r:id stands before id, so the lookup by local name gives 1 and the one by qualified name
  // 2.
  EXPECT_EQ("1", reader.Attribute("id")) << "the first of the local name";
  EXPECT_EQ("2", reader.QualifiedAttribute("id"));
  EXPECT_EQ(Token::kEnd, reader.Next());
}

// Against a most of a thousand bytes (or fewer): a token longer is refused at its start, one as
// long is read; a fault before the most in a longer tag is named, one beyond it is not, however
// fed (a character or reference that starts before the most is read whole, even when the tag was
// fed a byte at a time).
constexpr std::size_t kSmallMost = 1000;

// An expected error is compared whole, and an empty one means the document must be read to its
// end. The tokens are not compared here.
struct LimitCase {
  const char* name;
  std::string document;
  std::string error;  // empty where it is read
  std::int64_t byte = -1;
  // Cases use the thousand unless they name their own; the one with 10 shows that the message
  // states the limit in force and no fixed number.
  std::size_t most = kSmallMost;
};

std::ostream& operator<<(std::ostream& out, const LimitCase& c) { return out << c.name; }

class XmlLimit : public ::testing::TestWithParam<LimitCase> {};

// The 1000 is written out, so it has to be changed together with kSmallMost.
const std::string kTooLong = "the tag or text that starts here is longer than 1000 bytes";

TEST_P(XmlLimit, HoldAgainstTheMostHoweverFed) {
  const LimitCase& c = GetParam();
  for (const auto& [way, reading] : ReadEveryWay(c.document, c.most)) {
    EXPECT_EQ(c.error, reading.error) << way;
    EXPECT_EQ(c.byte, reading.error_byte) << way;
  }
}

// Counts are taken from the token's start at byte 3, after "<a>". The tag as long as the most is 6
// bytes of "<b x='", 991 of value and 3 of "'/>": 1000. A '<' after 900 bytes of value is at 3 + 6
// + 900 = 909 and is named. A reference after 990 bytes starts at 996 within the tag, so it is
// read whole though it ends past 1000. A name written twice is not reported in such a tag,
// although the second x stands only 9 bytes in: the length is.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlLimit,
    ::testing::Values(
        LimitCase{"text_as_long_as_the_most", "<a>" + std::string(kSmallMost, 'y') + "</a>", ""},
        LimitCase{"text_longer", "<a>" + std::string(kSmallMost + 1, 'y') + "</a>", kTooLong, 3},
        LimitCase{"short_text_longer_than_a_shorter_most", "<a>" + std::string(11, 'y') + "</a>",
                  "the tag or text that starts here is longer than 10 bytes", 3, 10},
        LimitCase{"tag_as_long_as_the_most", "<a><b x='" + std::string(kSmallMost - 9, 'y') + "'/></a>", ""},
        LimitCase{"tag_longer", "<a><b x='" + std::string(kSmallMost - 8, 'y') + "'/></a>", kTooLong, 3},
        LimitCase{"value_never_closed", "<a><b x='" + std::string(2 * kSmallMost, 'y'), kTooLong, 3},
        LimitCase{"comment_longer", "<a><!--" + std::string(kSmallMost, 'y') + "--></a>", kTooLong, 3},
        LimitCase{"fault_before_the_most",
                  "<a><b x='" + std::string(900, 'y') + "<" + std::string(200, 'y') + "'/></a>",
                  "an attribute's value cannot hold '<'; it is written &lt;", 909},
        LimitCase{"attribute_twice_in_a_tag_longer",
                  "<a><b x='1' x='" + std::string(kSmallMost, 'y') + "'/></a>", kTooLong, 3},
        LimitCase{"control_character_in_a_value_past_the_most",
                  "<a><b x='" + std::string(100, 'y') + "\x01" + std::string(kSmallMost, 'y') + "'/></a>",
                  "U+0001 is a control character, which XML text cannot hold", 109},
        LimitCase{"entity_in_a_value_past_the_most",
                  "<a><b x='" + std::string(100, 'y') + "&nbsp;" + std::string(kSmallMost, 'y') + "'/></a>",
                  "the entity &nbsp; is none of the five XML predefines, and a part declares none", 109},
        LimitCase{"reference_across_the_most",
                  "<a><b x='" + std::string(kSmallMost - 10, 'y') + "&#x0000000000041;'/></a>", kTooLong, 3},
        LimitCase{"bad_reference_across_the_most",
                  "<a><b x='" + std::string(kSmallMost - 10, 'y') + "&#x0000000000000;'/></a>",
                  "the character reference &#x0000000000000; is to U+0000, which XML text cannot hold",
                  3 + 6 + kSmallMost - 10},
        LimitCase{"fault_beyond_the_most", "<a><b x='" + std::string(kSmallMost, 'y') + "<'/></a>", kTooLong,
                  3},
        LimitCase{"character_across_the_most", "<a><b" + std::string(996, 'x') + "\xF0\x9F\x98(='1'/></a>",
                  "the byte 0xF0 is not UTF-8 text", 3 + 998}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

}  // namespace
