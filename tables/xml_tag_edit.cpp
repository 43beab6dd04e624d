/*
 * Edits a start tag by locating byte offsets in it and splicing a new string around them, so the
 * untouched bytes keep their spacing, quotes and order. Find scans the attributes from the end of
 * the element's name, and both attribute edits cut at the offsets it returns. Nothing is validated
 * or unescaped, so the callers must pass one whole, well-formed tag.
 */
#include "tables/xml_tag_edit.h"

namespace tables {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct AttributeAt {
  // Left at npos, it means the tag has no such attribute.
  std::size_t begin = std::string_view::npos;  // of the space before its name
  std::size_t value_begin = 0, value_end = 0;  // inside its quotes
  std::size_t end = 0;                         // after its closing quote
};

std::size_t NameEnd(std::string_view tag) {
  std::size_t i = 1;
  while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '>' && tag[i] != '/') ++i;
  return i;
}

// Where the attribute of that name stands in the tag.
AttributeAt Find(std::string_view tag, std::string_view name) {
  std::size_t i = NameEnd(tag);
  while (i < tag.size()) {
    // Kept so that removal takes the space along: for s in <c r="A1" s="2"/>, begin is 9, the
    // value is 13 to 14 and end is 15, which leaves <c r="A1"/>.
    const std::size_t space = i;
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || tag[i] == '>' || tag[i] == '/') break;
    const std::size_t name_begin = i;
    while (i < tag.size() && tag[i] != '=' && !IsSpace(tag[i])) ++i;
    const std::string_view found = tag.substr(name_begin, i - name_begin);
    while (i < tag.size() && tag[i] != '"' && tag[i] != '\'') ++i;
    if (i >= tag.size()) break;
    // Only the same quote ends the value, so a '>', a '/' or the other quote inside it is passed
    // over.
    const char quote = tag[i];
    const std::size_t value_begin = ++i;
    while (i < tag.size() && tag[i] != quote) ++i;
    if (i >= tag.size()) break;
    const std::size_t value_end = i++;
    if (found == name) return {space, value_begin, value_end, i};
  }
  return {};
}

// Where the tag's closing "/>" or ">" starts.
std::size_t CloseOf(std::string_view tag) {
  // The tag must not be empty, or this wraps round.
  std::size_t close = tag.size() - 1;
  if (close > 0 && tag[close - 1] == '/') --close;
  return close;
}

}  // namespace

std::string_view TagName(std::string_view tag) { return tag.substr(1, NameEnd(tag) - 1); }

std::string WithoutAttribute(std::string_view tag, std::string_view name) {
  const AttributeAt at = Find(tag, name);
  if (at.begin == std::string_view::npos) return std::string(tag);
  return std::string(tag.substr(0, at.begin)).append(tag.substr(at.end));
}

std::string WithAttributeValue(std::string_view tag, std::string_view name, std::string_view value) {
  const AttributeAt at = Find(tag, name);
  if (at.begin == std::string_view::npos) {
    const std::size_t close = CloseOf(tag);
    return std::string(tag.substr(0, close)) + " " + std::string(name) + "=\"" + std::string(value) + "\"" +
           std::string(tag.substr(close));
  }
  // The old quotes stay, single or double.
  return std::string(tag.substr(0, at.value_begin)).append(value).append(tag.substr(at.value_end));
}

std::string Opened(std::string_view tag) {
  const std::size_t close = CloseOf(tag);
  // A tag that was not self-closing comes back unchanged.
  return std::string(tag.substr(0, close)) + ">";
}

}  // namespace tables
