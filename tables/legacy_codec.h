#pragma once

// The platform's converter for the code pages that this tier has no tables of (GB18030 and
// GBK): iconv on Linux, MultiByteToWideChar and WideCharToMultiByte on Windows, TextDecoder in
// a browser. A codec keeps no state between calls, so one may be used for any run of whole
// characters; each thread uses its own.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "calc/unicode_text.h"
#include "tables/table_format.h"

namespace tables {

class LegacyCodec {
 public:
  virtual ~LegacyCodec() = default;

  using Decoded = calc::Decoded;
  // Appends the characters of bytes to out, as far as they form whole characters. Stops at the
  // first byte that starts no character (invalid), or before a character cut off at the end.
  virtual Decoded Decode(std::string_view bytes, std::u16string& out) = 0;

  static constexpr std::size_t kAllEncoded = static_cast<std::size_t>(-1);
  // Appends the encoding of text to out; gives the code unit of the first character that the
  // encoding has no bytes for, with out holding the ones before it, or kAllEncoded.
  virtual std::size_t Encode(std::u16string_view text, std::string& out) = 0;

 protected:
  LegacyCodec() = default;
};

// Gives a codec of a legacy encoding (IsLegacy), or null where the platform has none.
using CodecFactory = std::function<std::unique_ptr<LegacyCodec>(Encoding)>;

}  // namespace tables
