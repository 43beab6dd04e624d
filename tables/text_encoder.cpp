/*
 * The Unicode encodings are written directly by the calc functions, while the legacy ones go
 * through a codec that the constructor obtains once and each Encode call reuses.
 */
#include "tables/text_encoder.h"

#include "calc/unicode_text.h"
#include "tables/table_error.h"

namespace tables {

TextEncoder::TextEncoder(Encoding encoding, const CodecFactory& codecs) : encoding_(encoding) {
  if (!IsLegacy(encoding)) return;
  if (codecs) codec_ = codecs(encoding);
  if (!codec_) throw TableError("this system has no converter for " + std::string(EncodingName(encoding)));
}

void TextEncoder::Encode(std::u16string_view text, std::string& out) {
  switch (encoding_) {
    case Encoding::kUtf8:
      calc::EncodeUtf8(text, out);
      return;
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be:
      calc::EncodeUtf16(text, encoding_ == Encoding::kUtf16Be, out);
      return;
    case Encoding::kGb18030:
    case Encoding::kGbk:
      break;
  }
  // Only GB18030 and GBK get here, and the constructor has thrown if they have no codec. A result
  // other than kAllEncoded is the index of the failing unit; UnitsAt keeps both halves of a
  // surrogate pair in the message.
  const std::size_t failed = codec_->Encode(text, out);
  if (failed == LegacyCodec::kAllEncoded) return;
  throw TableError("the character U+" + Hex(static_cast<std::uint32_t>(calc::CodePointAt(text, failed)), 4) +
                   " \"" + calc::ToUtf8(text.substr(failed, calc::UnitsAt(text, failed))) +
                   "\" cannot be written in " + std::string(EncodingName(encoding_)));
}

}  // namespace tables
