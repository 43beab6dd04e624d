#pragma once

// UTF-16 text turned into the bytes of an output encoding: UTF-8 and UTF-16 here, GB18030 and
// GBK by the platform's converter. One encoder per thread.

#include <memory>
#include <string>
#include <string_view>

#include "tables/legacy_codec.h"
#include "tables/table_format.h"

namespace tables {

class TextEncoder {
 public:
  // Throws TableError where the platform has no converter for the encoding.
  TextEncoder(Encoding encoding, const CodecFactory& codecs);

  // Appends the bytes of text to out. Throws TableError (naming no place) for a character that
  // the encoding has none for, with out holding the bytes of the text before it.
  void Encode(std::u16string_view text, std::string& out);
  // The encoding's byte-order mark (ByteOrderMark).
  std::string_view Bom() const { return ByteOrderMark(encoding_); }

 private:
  Encoding encoding_;
  std::unique_ptr<LegacyCodec> codec_;
};

}  // namespace tables
