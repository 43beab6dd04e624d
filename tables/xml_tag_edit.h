#pragma once

// Small edits of one well-formed start tag as it stood, so that a part written back differs from
// the one read by the edit alone: an attribute left out, or given another value.

#include <string>
#include <string_view>

namespace tables {

// The tag's qualified name: "x:row" for "<x:row r=\"1\">".
std::string_view TagName(std::string_view tag);
// The tag without the attribute of that qualified name, as it stood otherwise.
std::string WithoutAttribute(std::string_view tag, std::string_view name);
// The tag with the attribute's value replaced by value (which must need no escaping), or the
// attribute added before the tag's end where it has none.
std::string WithAttributeValue(std::string_view tag, std::string_view name, std::string_view value);
// The tag, a start tag that closed itself ("<row r=\"1\"/>"), as one that does not ("<row r=\"1\">").
std::string Opened(std::string_view tag);

}  // namespace tables
