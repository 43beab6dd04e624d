#include "tables/text_encoder.h"

#include "calc/errors.h"
#include "tables/table_error.h"
#include "tables/unicode_text.h"

namespace tables {

TextEncoder::TextEncoder(Encoding encoding, const CodecFactory& codecs) : encoding_(encoding) {
  if (!IsLegacy(encoding)) return;
  if (codecs) codec_ = codecs(encoding);
  if (!codec_) throw TableError("this system has no converter for " + std::string(EncodingName(encoding)));
}

void TextEncoder::Encode(std::u16string_view text, std::string& out) {
  switch (encoding_) {
    case Encoding::kUtf8:
      EncodeUtf8(text, out);
      return;
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be:
      EncodeUtf16(text, encoding_ == Encoding::kUtf16Be, out);
      return;
    case Encoding::kGb18030:
    case Encoding::kGbk:
      break;
  }
  const std::size_t failed = codec_->Encode(text, out);
  if (failed == LegacyCodec::kAllEncoded) return;
  const bool pair = failed + 1 < text.size() && text[failed] >= 0xD800 && text[failed] <= 0xDBFF;
  const std::u16string_view character = text.substr(failed, pair ? 2 : 1);
  const char32_t value =
      pair ? 0x10000 + ((character[0] - 0xD800) << 10) + (character[1] - 0xDC00) : character[0];
  throw TableError("the character U+" + Hex(static_cast<std::uint32_t>(value), 4) + " \"" +
                   calc::ToUtf8(character) + "\" cannot be written in " +
                   std::string(EncodingName(encoding_)));
}

std::string_view TextEncoder::Bom() const {
  switch (encoding_) {
    case Encoding::kUtf8:
      return "\xEF\xBB\xBF";
    case Encoding::kUtf16Le:
      return "\xFF\xFE";
    case Encoding::kUtf16Be:
      return "\xFE\xFF";
    default:
      return {};
  }
}

}  // namespace tables
