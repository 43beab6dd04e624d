/*
 * Feeds a part's inflated bytes to the XML reader whenever it asks for more, and gives out its
 * tokens. Faults from inflating and from parsing both leave Next() under the part's name.
 */
#include "tables/xml_part_reader.h"

#include "tables/table_error.h"

namespace tables {

namespace {

constexpr std::size_t kStretchBytes = 64 * 1024;

}  // namespace

XmlPartReader::XmlPartReader(const ZipArchive& archive, const ZipEntry& entry, Inflater& inflater)
    : name_(entry.name), part_(archive, entry, inflater) {}

XmlReader::Token XmlPartReader::Next() {
  try {
    while (true) {
      const XmlReader::Token token = xml_.Next();
      if (token != XmlReader::Token::kNeedMore) {
        if (capture_ != nullptr && token != XmlReader::Token::kEnd) capture_->append(xml_.Raw());
        return token;
      }
      stretch_.clear();
      if (part_.Read(kStretchBytes, stretch_)) {
        inflated_ += stretch_.size();
        xml_.Feed(stretch_);
      } else {
        // When Read() gives false the stretch may still hold bytes, which must be fed before
        // Finish() declares the end.
        inflated_ += stretch_.size();
        if (!stretch_.empty()) xml_.Feed(stretch_);
        xml_.Finish();
      }
    }
  } catch (const TableError& error) {
    const std::string message = error.what();
    // A message that already starts with the name is not given it twice.
    if (message.rfind(name_ + ": ", 0) == 0) throw;
    throw TableError(error.Where(), name_ + ": " + message);
  }
}

}  // namespace tables
