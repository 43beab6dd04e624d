#include "ui/web/browser_codec.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <memory>

#include "tables/gb18030_bytes.h"

// Each writes what it gives into room the C++ side made, so that no memory is allocated while
// the script holds views of it. A decoding is given whole characters only. result[0] and
// result[1] are, for a decoding, the bytes read and whether the byte after them starts no
// character; for an encoding, the unit that has no bytes (-1 for none).
EM_JS(int, quenlor_gb18030_decode, (const char* bytes, int size, char16_t* units, int* result),
      { return gb18030.decode(bytes, size, units, result); });
EM_JS(int, quenlor_gb18030_encode, (const char16_t* units, int length, char* bytes, int* result),
      { return gb18030.encode(units, length, bytes, result); });

namespace ui::web {

namespace {

using tables::Encoding;
using tables::LegacyCodec;

class BrowserGb18030 final : public LegacyCodec {
 public:
  Decoded Decode(std::string_view bytes, std::u16string& out) override {
    // A character cut off at the end waits for the next bytes.
    const std::size_t whole = tables::Gb18030WholeCharacters(bytes);
    const std::size_t before = out.size();
    out.resize(before + whole);  // a character has a unit for each of its bytes at most
    int result[2] = {0, 0};
    const int units =
        quenlor_gb18030_decode(bytes.data(), static_cast<int>(whole), out.data() + before, result);
    out.resize(before + static_cast<std::size_t>(units));
    return {static_cast<std::size_t>(result[0]), result[1] != 0};
  }

  std::size_t Encode(std::u16string_view text, std::string& out) override {
    const std::size_t before = out.size();
    out.resize(before + 4 * text.size());  // four bytes a unit at most
    int result[2] = {-1, 0};
    const int bytes =
        quenlor_gb18030_encode(text.data(), static_cast<int>(text.size()), out.data() + before, result);
    out.resize(before + static_cast<std::size_t>(bytes));
    return result[0] < 0 ? kAllEncoded : static_cast<std::size_t>(result[0]);
  }
};

}  // namespace

tables::CodecFactory BrowserCodecs() {
  return [](Encoding encoding) -> std::unique_ptr<LegacyCodec> {
    if (encoding != Encoding::kGb18030) return nullptr;
    return std::make_unique<BrowserGb18030>();
  };
}

}  // namespace ui::web
