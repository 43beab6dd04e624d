#pragma once

// A part of an archive read as XML tokens, inflated a stretch at a time as the tokens need it:
// what a part holds at once is a stretch and a token, however large the part.

#include <cstdint>
#include <string>

#include "tables/xml_reader.h"
#include "tables/zip_archive.h"

namespace tables {

class XmlPartReader {
 public:
  // Throws TableError as ZipEntryReader does.
  XmlPartReader(const ZipArchive& archive, const ZipEntry& entry, Inflater& inflater);
  // The next token, never kNeedMore. Throws TableError with the part's name before its message.
  XmlReader::Token Next();
  XmlReader& Xml() { return xml_; }
  // Each token's bytes from now on are appended to markup, as they stood; none where null.
  void CaptureInto(std::string* markup) { capture_ = markup; }
  // The part's bytes inflated so far.
  std::uint64_t BytesInflated() const { return inflated_; }
  const std::string& PartName() const { return name_; }

 private:
  std::string name_;
  ZipEntryReader part_;
  XmlReader xml_;
  std::string stretch_;
  std::uint64_t inflated_ = 0;
  std::string* capture_ = nullptr;
  bool ended_ = false;
};

}  // namespace tables
