/*
 * Adds a fill and a cell format to a workbook's styles by splicing text, not by rebuilding the
 * XML, so what lies outside the edits stays as it was. The constructor reads the XML once, noting
 * where both lists stand and the text of their children, then either finds the format already
 * there or prepares four edits. WithMark applies those edits to the stored text, and Index gives
 * the format's position in its list.
 */
#include "tables/marked_style.h"

#include <algorithm>
#include <vector>

#include "tables/xml_reader.h"
#include "tables/xml_tag_edit.h"

namespace tables {

namespace {

using Token = XmlReader::Token;

// A list of the styles ("fills", "cellXfs"): where its start tag stands, its children, its end.
struct StyleList {
  std::uint64_t start = 0;
  std::string start_tag;
  std::size_t level = 0;  // how many elements were open around it
  std::uint32_t children = 0;
  std::vector<std::string> texts;  // each child's, as it stood
  std::uint64_t child_start = 0;
  std::uint64_t end = 0;
  bool closed = false;  // its end was read
};

// How many elements were open around the element whose start was the last token.
std::size_t LevelOfStart(const XmlReader& xml) { return xml.Depth() - (xml.SelfClosing() ? 0 : 1); }

// Keeps the colon: "x:fills" gives "x:" and an unprefixed tag an empty string, so that new
// elements share their list's namespace.
std::string Prefix(std::string_view tag) {
  const std::string_view name = TagName(tag);
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

}  // namespace

MarkedStyle::MarkedStyle(std::string styles) : styles_(std::move(styles)) {
  XmlReader xml;
  xml.Feed(styles_);
  xml.Finish();
  StyleList fills, formats;
  StyleList* open = nullptr;
  bool style_formats = false;
  for (Token token = xml.Next(); token != Token::kEnd; token = xml.Next()) {
    if (token == Token::kStartElement) {
      const std::string_view name = xml.LocalName();
      // Only direct children count: a fill's own patternFill lies one level deeper and must not
      // shift the index.
      if (open != nullptr && LevelOfStart(xml) == open->level + 1) {
        ++open->children;
        open->child_start = xml.Offset();
        if (xml.SelfClosing()) open->texts.emplace_back(xml.Raw());
      } else if ((name == "fills" || name == "cellXfs") && !xml.SelfClosing() && open == nullptr) {
        open = name == "fills" ? &fills : &formats;
        open->start = xml.Offset();
        open->start_tag = std::string(xml.Raw());
        open->level = LevelOfStart(xml);
      } else if (name == "cellStyleXfs") {
        style_formats = true;
      }
    } else if (token == Token::kEndElement && open != nullptr && xml.Depth() == open->level + 1) {
      const std::uint64_t end = xml.Offset() + xml.Raw().size();
      open->texts.push_back(styles_.substr(open->child_start, end - open->child_start));
    } else if (token == Token::kEndElement && open != nullptr && xml.Depth() == open->level) {
      open->end = xml.Offset();
      open->closed = true;
      open = nullptr;
    }
  }
  // A list that is missing or self-closing leaves index_ empty, and WithMark then returns the
  // styles unchanged.
  if (!fills.closed || !formats.closed) return;
  const std::string& p = Prefix(fills.start_tag);
  const std::string fill = "<" + p + "fill><" + p + "patternFill patternType=\"solid\"><" + p +
                           "fgColor rgb=\"FFFDE7E9\"/><" + p + "bgColor indexed=\"64\"/></" + p +
                           "patternFill></" + p + "fill>";
  const std::string format_prefix = Prefix(formats.start_tag);
  const auto format_of = [&](std::size_t fill_id) {
    std::string format(1, '<');
    format += format_prefix;
    format += "xf numFmtId=\"0\" fontId=\"0\" fillId=\"";
    format += std::to_string(fill_id);
    // xfId points into cellStyleXfs, so it is written only where that list was seen.
    format += style_formats ? "\" borderId=\"0\" xfId=\"0\" applyFill=\"1\"/>"
                            : "\" borderId=\"0\" applyFill=\"1\"/>";
    return format;
  };
  // A result fed back has the style already, from the run before.
  for (std::size_t f = 0; f < fills.texts.size(); ++f) {
    // The comparison is byte for byte: the same fill written differently does not match, and the
    // mark is added again.
    if (fills.texts[f] != fill) continue;
    for (std::size_t x = 0; x < formats.texts.size(); ++x)
      if (formats.texts[x] == format_of(f)) {
        index_ = static_cast<std::uint32_t>(x);
        return;
      }
  }
  // Indexes count from 0: with 3 fills and 5 formats the new fill is 3 and the new format 5, while
  // the counts become 4 and 6.
  index_ = formats.children;
  edits_[0] = {fills.start, fills.start_tag.size(),
               WithAttributeValue(fills.start_tag, "count", std::to_string(fills.children + 1))};
  edits_[1] = {fills.end, 0, fill};
  edits_[2] = {formats.start, formats.start_tag.size(),
               WithAttributeValue(formats.start_tag, "count", std::to_string(formats.children + 1))};
  edits_[3] = {formats.end, 0, format_of(fills.children)};
  edited_ = true;
}

std::string MarkedStyle::WithMark() const {
  if (!edited_) return styles_;
  // The edits hold offsets into the original text, so they must be applied in rising order,
  // whichever list comes first.
  Edit sorted[4] = {edits_[0], edits_[1], edits_[2], edits_[3]};
  std::sort(std::begin(sorted), std::end(sorted), [](const Edit& a, const Edit& b) { return a.at < b.at; });
  std::string out;
  std::uint64_t from = 0;
  for (const Edit& edit : sorted) {
    out.append(styles_, from, edit.at - from);
    out += edit.text;
    from = edit.at + edit.length;
  }
  out.append(styles_, from);
  return out;
}

}  // namespace tables
