/*
 * Converts between GB18030 or GBK and UTF-16 through a pair of iconv descriptors, one for each
 * direction. The factory opens a new pair for each codec, which closes both when destroyed.
 * Descriptors carry conversion state, so every Decode and Encode begins by resetting its own, and
 * one codec must not convert on two threads at once.
 */
#include <errno.h>
#include <iconv.h>

#include <array>
#include <memory>

#include "cli/platform_codec.h"

namespace cli {

namespace {

using tables::Encoding;
using tables::LegacyCodec;

// UTF-16LE on one side, whatever the processor's byte order.
class IconvCodec final : public LegacyCodec {
 public:
  IconvCodec(iconv_t decoder, iconv_t encoder) : decoder_(decoder), encoder_(encoder) {}
  ~IconvCodec() override {
    iconv_close(decoder_);
    iconv_close(encoder_);
  }
  // A copy would close the same descriptors a second time.
  IconvCodec(const IconvCodec&) = delete;
  IconvCodec& operator=(const IconvCodec&) = delete;

  Decoded Decode(std::string_view bytes, std::u16string& out) override {
    iconv(decoder_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    std::array<char, 16384> buffer;
    while (true) {
      char* produced = buffer.data();
      std::size_t room = buffer.size();
      const std::size_t result = iconv(decoder_, &in, &in_left, &produced, &room);
      // Saved at once, because appending to out may allocate and change errno.
      const int error = errno;
      const auto* units = reinterpret_cast<const unsigned char*>(buffer.data());
      for (const auto* p = units; p + 1 < reinterpret_cast<const unsigned char*>(produced); p += 2)
        out += static_cast<char16_t>(p[0] | p[1] << 8);
      const std::size_t consumed = bytes.size() - in_left;
      if (result != static_cast<std::size_t>(-1)) return {consumed, false};
      // E2BIG only means that the buffer is full: iconv has advanced in and in_left, so the next
      // round continues from there. An incomplete character at the end stops with the flag false
      // and its bytes uncounted; an invalid one sets the flag.
      if (error == E2BIG) continue;
      return {consumed, error == EILSEQ};
    }
  }

  // Returns kAllEncoded, or the index of the first unit that could not be converted, with
  // everything before it already in out. Of 5 units, or 10 bytes, a stop with 4 bytes left gives
  // (10 - 4) / 2 = 3.
  std::size_t Encode(std::u16string_view text, std::string& out) override {
    iconv(encoder_, nullptr, nullptr, nullptr, nullptr);
    std::string units;
    units.reserve(2 * text.size());
    for (char16_t unit : text) {
      units += static_cast<char>(unit & 0xFF);
      units += static_cast<char>(unit >> 8);
    }
    char* in = units.data();
    std::size_t in_left = units.size();
    std::array<char, 16384> buffer;
    while (true) {
      char* produced = buffer.data();
      std::size_t room = buffer.size();
      const std::size_t result = iconv(encoder_, &in, &in_left, &produced, &room);
      const int error = errno;
      out.append(buffer.data(), produced);
      if (result == static_cast<std::size_t>(-1) && error == E2BIG) continue;
      if (result == static_cast<std::size_t>(-1)) return (units.size() - in_left) / 2;
      // Whatever the converter still holds back.
      produced = buffer.data();
      room = buffer.size();
      iconv(encoder_, nullptr, nullptr, &produced, &room);
      out.append(buffer.data(), produced);
      return kAllEncoded;
    }
  }

 private:
  iconv_t decoder_;
  iconv_t encoder_;
};

std::unique_ptr<LegacyCodec> Open(const char* name) {
  const iconv_t decoder = iconv_open("UTF-16LE", name);
  if (decoder == reinterpret_cast<iconv_t>(-1)) return nullptr;
  const iconv_t encoder = iconv_open(name, "UTF-16LE");
  if (encoder == reinterpret_cast<iconv_t>(-1)) {
    // No IconvCodec owns the decoder yet, so it is closed by hand.
    iconv_close(decoder);
    return nullptr;
  }
  return std::make_unique<IconvCodec>(decoder, encoder);
}

}  // namespace

tables::CodecFactory PlatformCodecs() {
  return [](Encoding encoding) -> std::unique_ptr<LegacyCodec> {
    switch (encoding) {
      case Encoding::kGb18030:
        return Open("GB18030");
      case Encoding::kGbk:
        return Open("GBK");
      default:
        return nullptr;
    }
  };
}

}  // namespace cli
