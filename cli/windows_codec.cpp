#include <windows.h>

#include <memory>

#include "calc/unicode_text.h"
#include "cli/platform_codec.h"
#include "tables/gb18030_bytes.h"

namespace cli {

namespace {

using tables::Encoding;
using tables::LegacyCodec;

constexpr UINT kGbk = 936;
constexpr UINT kGb18030 = 54936;

// The code pages 936 and 54936 through the system's own conversion. The calls are given whole
// characters only: where a character ends is read from its first bytes (gb18030_bytes.h), the
// code page decides the rest.
class CodePageCodec final : public LegacyCodec {
 public:
  explicit CodePageCodec(UINT code_page) : code_page_(code_page) {}

  Decoded Decode(std::string_view bytes, std::u16string& out) override {
    const std::size_t whole = tables::Gb18030WholeCharacters(bytes);
    if (whole == 0) return {0, false};
    if (Append(bytes.substr(0, whole), out)) return {whole, false};
    // Somewhere a byte is no text: find the first such character.
    std::size_t at = 0;
    while (at < whole) {
      const std::size_t length = tables::Gb18030CharacterLength(bytes, at);
      if (!Append(bytes.substr(at, length), out)) return {at, true};
      at += length;
    }
    return {at, false};
  }

  std::size_t Encode(std::u16string_view text, std::string& out) override {
    if (text.empty()) return kAllEncoded;
    if (AppendEncoded(text, out)) return kAllEncoded;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t length = calc::UnitsAt(text, at);
      if (!AppendEncoded(text.substr(at, length), out)) return at;
      at += length;
    }
    return kAllEncoded;
  }

 private:
  bool Append(std::string_view bytes, std::u16string& out) const {
    const int size = MultiByteToWideChar(code_page_, MB_ERR_INVALID_CHARS, bytes.data(),
                                         static_cast<int>(bytes.size()), nullptr, 0);
    if (size <= 0) return false;
    const std::size_t before = out.size();
    out.resize(before + static_cast<std::size_t>(size));
    MultiByteToWideChar(code_page_, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                        reinterpret_cast<wchar_t*>(out.data() + before), size);
    return true;
  }

  bool AppendEncoded(std::u16string_view text, std::string& out) const {
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    // 54936 has bytes for every character and takes neither flags nor a default character;
    // 936 must not put a look-alike in place of a character it lacks.
    BOOL used_default = FALSE;
    BOOL* used = code_page_ == kGb18030 ? nullptr : &used_default;
    const DWORD flags = code_page_ == kGb18030 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int size = WideCharToMultiByte(code_page_, flags, wide, length, nullptr, 0, nullptr, used);
    if (size <= 0 || used_default) return false;
    const std::size_t before = out.size();
    out.resize(before + static_cast<std::size_t>(size));
    WideCharToMultiByte(code_page_, flags, wide, length, out.data() + before, size, nullptr, nullptr);
    return true;
  }

  UINT code_page_;
};

bool KnowsCodePage(UINT code_page) {
  wchar_t unit = 0;
  return MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, "a", 1, &unit, 1) == 1;
}

}  // namespace

tables::CodecFactory PlatformCodecs() {
  return [](Encoding encoding) -> std::unique_ptr<LegacyCodec> {
    switch (encoding) {
      case Encoding::kGb18030:
        // Wine refuses 54936; 936 reads GBK, which is what a Chinese Windows writes.
        return std::make_unique<CodePageCodec>(KnowsCodePage(kGb18030) ? kGb18030 : kGbk);
      case Encoding::kGbk:
        return KnowsCodePage(kGbk) ? std::make_unique<CodePageCodec>(kGbk) : nullptr;
      default:
        return nullptr;
    }
  };
}

}  // namespace cli
