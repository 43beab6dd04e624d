// The XML reader on any bytes, fed whole and in two stretches cut where the first byte says, with
// the most bytes of a token the second byte says (the usual most, or one short enough for the
// input to reach): the same tokens, or the same refusal at the same byte, both ways; the tokens'
// bytes one after another the document's; every attribute found by its names and every value and
// text resolved without a fault. A TableError is a refusal, which is fine.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tables/table_error.h"
#include "tables/xml_reader.h"

namespace {

using Token = tables::XmlReader::Token;

struct Read {
  std::vector<std::string> tokens;  // all that the reader gives of each
  std::string error;                // with its byte; empty where the document was read
};

std::string Describe(tables::XmlReader& reader, Token token) {
  std::string text = std::to_string(static_cast<int>(token)) + " at " + std::to_string(reader.Offset()) +
                     " depth " + std::to_string(reader.Depth()) + ": ";
  text += reader.Raw();
  text += " | ";
  text += reader.Name();
  text += " | ";
  text += reader.LocalName();
  text += reader.SelfClosing() ? " /" : "";
  for (std::size_t i = 0; i < reader.AttributeCount(); ++i) {
    const std::string name(reader.AttributeName(i));
    const std::string value(reader.AttributeValue(i));
    // No name is written twice, so the first of this name is this one.
    FUZZ_CHECK(reader.QualifiedAttribute(name) == value,
               "attribute " + name + " found by name has another value");
    const std::string local(name.substr(name.rfind(':') == std::string::npos ? 0 : name.rfind(':') + 1));
    const bool declaration = name == "xmlns" || name.rfind("xmlns:", 0) == 0;
    FUZZ_CHECK(declaration || reader.Attribute(local).has_value(),
               "attribute " + name + " not found by " + local);
    text += " [" + name + "=" + value + " as " + std::string(reader.AttributeRaw(i)) + "]";
  }
  text += " | ";
  text += reader.Text();
  return text;
}

Read ReadAll(std::string_view bytes, std::size_t cut, std::size_t most) {
  Read read;
  tables::XmlReader reader(most);
  std::string raw;
  bool rest_fed = false, finished = false;
  try {
    reader.Feed(bytes.substr(0, cut));
    for (Token token; (token = reader.Next()) != Token::kEnd;) {
      if (token == Token::kNeedMore) {
        FUZZ_CHECK(!finished, "more bytes asked for after the end");
        if (!rest_fed) {
          reader.Feed(bytes.substr(cut));
          rest_fed = true;
        } else {
          reader.Finish();
          finished = true;
        }
        continue;
      }
      FUZZ_CHECK(reader.Offset() == raw.size(), "a token at " + std::to_string(reader.Offset()) +
                                                    " after bytes up to " + std::to_string(raw.size()));
      FUZZ_CHECK(!reader.Raw().empty(), "an empty token");
      FUZZ_CHECK(reader.Depth() <= tables::XmlReader::kMaxDepth, "nested too deep");
      raw += reader.Raw();
      read.tokens.push_back(Describe(reader, token));
    }
    FUZZ_CHECK(raw == bytes, "the tokens' bytes are not the document's");
  } catch (const tables::TableError& error) {
    const std::int64_t byte = error.Where().byte;
    FUZZ_CHECK(byte >= 0 && static_cast<std::uint64_t>(byte) <= bytes.size(),
               "a refusal at byte " + std::to_string(byte));
    read.error = error.what();
    read.error += " at " + std::to_string(byte);
  }
  return read;
}

}  // namespace

FUZZ_TARGET(choices) {
  const std::uint8_t split = choices.Byte();
  const std::uint8_t limit = choices.Byte();
  const std::size_t most = limit < 128 ? tables::XmlReader::kMaxTokenBytes : limit - 120;
  std::string bytes;
  while (!choices.Empty()) bytes += static_cast<char>(choices.Byte());
  const std::size_t cut = bytes.size() * split / 255;

  const Read whole = ReadAll(bytes, bytes.size(), most);
  const Read parts = ReadAll(bytes, cut, most);
  FUZZ_CHECK(whole.error == parts.error,
             "whole: '" + whole.error + "', cut at " + std::to_string(cut) + ": '" + parts.error + "'");
  FUZZ_CHECK(whole.tokens == parts.tokens, "other tokens when cut at " + std::to_string(cut));
}
