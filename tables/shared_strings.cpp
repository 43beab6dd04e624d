/*
 * Streams the shared strings part once and joins its texts into one string, with the end of each
 * <si> noted in ends_. At then cuts a string out by its index, from the end before it to its own.
 * Depths remembered from the start tags tell which end tag closes the string or the phonetic
 * guide.
 */
#include "tables/shared_strings.h"

#include "calc/unicode_text.h"
#include "tables/xml_part_reader.h"

namespace tables {

SharedStrings::SharedStrings(const ZipArchive& archive, const ZipEntry& part, Inflater& inflater) {
  inflater.Reset();
  XmlPartReader reader(archive, part, inflater);
  XmlReader& xml = reader.Xml();
  std::size_t string_depth = 0;    // of the open <si>, 0 where none is
  std::size_t phonetic_depth = 0;  // of the open <rPh>, 0 where none is
  bool in_text = false;
  for (XmlReader::Token token = reader.Next(); token != XmlReader::Token::kEnd; token = reader.Next()) {
    switch (token) {
      case XmlReader::Token::kStartElement: {
        const std::string_view name = xml.LocalName();
        if (name == "si" && string_depth == 0) {
          string_depth = xml.Depth();
          if (xml.SelfClosing()) {
            // An empty <si/> still takes an index, or each string after it would be found one
            // place too early.
            ends_.push_back(text_.size());
            string_depth = 0;
          }
        } else if (name == "rPh" && string_depth != 0 && phonetic_depth == 0 && !xml.SelfClosing()) {
          phonetic_depth = xml.Depth();
        } else if (name == "t" && string_depth != 0 && phonetic_depth == 0 && !xml.SelfClosing()) {
          in_text = true;
        }
        break;
      }
      case XmlReader::Token::kEndElement: {
        const std::string_view name = xml.LocalName();
        in_text = false;
        // Once the depth falls below that of the <rPh>, the guide is closed and later <t> texts
        // count again.
        if (phonetic_depth != 0 && xml.Depth() < phonetic_depth) phonetic_depth = 0;
        if (name == "si" && string_depth != 0 && xml.Depth() < string_depth) {
          ends_.push_back(text_.size());
          string_depth = 0;
        }
        break;
      }
      case XmlReader::Token::kText:
        if (in_text) calc::DecodeUtf8(xml.Text(), text_);
        break;
      default:
        break;
    }
  }
}

// With ends_ 3, 3, 8, index 1 gives an empty string, index 2 the units 3 to 7, and index 3 none.
std::optional<std::u16string_view> SharedStrings::At(std::uint64_t index) const {
  if (index >= ends_.size()) return std::nullopt;
  const std::uint64_t begin = index == 0 ? 0 : ends_[index - 1];
  return std::u16string_view(text_).substr(static_cast<std::size_t>(begin),
                                           static_cast<std::size_t>(ends_[index] - begin));
}

}  // namespace tables
