#include "tables/text_decoder.h"

#include <utility>

#include "tables/table_error.h"
#include "tables/unicode_text.h"

namespace tables {

namespace {

struct Mark {
  std::string_view bytes;
  Encoding encoding;
};
constexpr Mark kMarks[] = {
    {"\xEF\xBB\xBF", Encoding::kUtf8},
    {"\xFF\xFE", Encoding::kUtf16Le},
    {"\xFE\xFF", Encoding::kUtf16Be},
};

std::string DisplayName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8:
      return "UTF-8";
    case Encoding::kUtf16Le:
      return "UTF-16LE";
    case Encoding::kUtf16Be:
      return "UTF-16BE";
    case Encoding::kGb18030:
      return "GB18030";
    case Encoding::kGbk:
      return "GBK";
  }
  return {};
}

std::string ByteText(unsigned char byte) { return "0x" + Hex(byte, 2); }

TableError::Place AtByte(std::int64_t byte) {
  TableError::Place place;
  place.byte = byte;
  return place;
}

}  // namespace

TextDecoder::TextDecoder(std::optional<Encoding> named, CodecFactory codecs)
    : codecs_(std::move(codecs)), named_(named) {}

void TextDecoder::Decode(std::string_view bytes, std::u16string& out) { Take(bytes, false, out); }

void TextDecoder::Finish(std::u16string& out) { Take({}, true, out); }

void TextDecoder::Take(std::string_view bytes, bool at_end, std::u16string& out) {
  // Bytes held back are few, except while the lookahead gathers: they grow in place.
  const bool held = !pending_.empty();
  if (held) pending_.append(bytes);
  const std::string_view input = held ? std::string_view(pending_) : bytes;
  const std::size_t used = Process(input, at_end, out);
  offset_ += static_cast<std::int64_t>(used);
  if (held) {
    pending_.erase(0, used);
  } else {
    pending_.assign(bytes.substr(used));
  }
  if (at_end && !pending_.empty()) {
    throw TableError(AtByte(offset_), "the table ends inside a character of " + DisplayName(*encoding_));
  }
}

std::size_t TextDecoder::Process(std::string_view input, bool at_end, std::u16string& out) {
  std::size_t used = 0;
  if (state_ == State::kStart) {
    if (input.size() < 3 && !at_end) return 0;
    const Mark* mark = nullptr;
    for (const Mark& candidate : kMarks)
      if (input.substr(0, candidate.bytes.size()) == candidate.bytes) mark = &candidate;
    if (mark != nullptr && (!named_ || *named_ == mark->encoding)) {
      had_bom_ = true;
      used = mark->bytes.size();
      encoding_ = mark->encoding;
    } else {
      encoding_ = named_;
    }
    state_ = encoding_ ? State::kDecoding : State::kAscii;
    if (encoding_ && IsLegacy(*encoding_)) {
      codec_ = CodecFor(*encoding_);
      if (!codec_) throw TableError("this system has no converter for " + DisplayName(*encoding_));
    }
  }
  if (state_ == State::kAscii) {
    std::size_t end = used;
    while (end < input.size() && static_cast<unsigned char>(input[end]) < 0x80) ++end;
    out.append(input.begin() + static_cast<std::ptrdiff_t>(used),
               input.begin() + static_cast<std::ptrdiff_t>(end));
    used = end;
    if (used == input.size()) return used;
    state_ = State::kDeciding;
  }
  if (state_ == State::kDeciding) {
    const std::string_view rest = input.substr(used);
    if (rest.size() < kLookahead && !at_end) return used;
    Decide(rest.substr(0, kLookahead), at_end && rest.size() <= kLookahead,
           offset_ + static_cast<std::int64_t>(used));
    state_ = State::kDecoding;
  }

  const std::string_view rest = input.substr(used);
  std::size_t consumed = 0;
  bool invalid = false;
  if (codec_) {
    const LegacyCodec::Decoded decoded = codec_->Decode(rest, out);
    consumed = decoded.consumed;
    invalid = decoded.invalid;
  } else {
    const Decoded decoded = *encoding_ == Encoding::kUtf8
                                ? DecodeUtf8(rest, out)
                                : DecodeUtf16(rest, *encoding_ == Encoding::kUtf16Be, out);
    consumed = decoded.consumed;
    invalid = decoded.invalid;
  }
  if (invalid) {
    std::string what;
    if (*encoding_ == Encoding::kUtf16Le || *encoding_ == Encoding::kUtf16Be) {
      const auto first = static_cast<unsigned char>(rest[consumed]);
      const auto second = static_cast<unsigned char>(rest[consumed + 1]);
      const unsigned unit = *encoding_ == Encoding::kUtf16Be ? first << 8 | second : second << 8 | first;
      what =
          "the unit 0x" + Hex(unit, 4) + " is half a surrogate pair, no " + DisplayName(*encoding_) + " text";
    } else {
      what = "the byte " + ByteText(static_cast<unsigned char>(rest[consumed])) + " is not " +
             DisplayName(*encoding_) + " text";
    }
    if (!had_bom_ && !named_) what += ", which the table was found to be in";
    throw TableError(AtByte(offset_ + static_cast<std::int64_t>(used + consumed)), what);
  }
  return used + consumed;
}

void TextDecoder::Decide(std::string_view lookahead, bool final, std::int64_t at) {
  std::u16string scratch;
  const Decoded utf8 = DecodeUtf8(lookahead, scratch);
  if (!utf8.invalid && (utf8.consumed == lookahead.size() || !final)) {
    encoding_ = Encoding::kUtf8;
    return;
  }
  const std::int64_t utf8_fault = at + static_cast<std::int64_t>(utf8.consumed);
  const std::string utf8_byte = ByteText(static_cast<unsigned char>(lookahead[utf8.consumed]));
  std::unique_ptr<LegacyCodec> codec = CodecFor(Encoding::kGb18030);
  if (!codec) {
    throw TableError(
        AtByte(utf8_fault),
        "the byte " + utf8_byte + " is not UTF-8 text, and this system has no converter for GB18030");
  }
  scratch.clear();
  const LegacyCodec::Decoded gb = codec->Decode(lookahead, scratch);
  if (!gb.invalid && (gb.consumed == lookahead.size() || !final)) {
    encoding_ = Encoding::kGb18030;
    codec_ = std::move(codec);
    return;
  }
  // The encoding that reads further is the more likely one: its fault is named.
  if (gb.consumed > utf8.consumed) {
    throw TableError(AtByte(at + static_cast<std::int64_t>(gb.consumed)),
                     "the byte " + ByteText(static_cast<unsigned char>(lookahead[gb.consumed])) +
                         " is not GB18030 text, nor is the table UTF-8 (from byte offset " +
                         std::to_string(utf8_fault) + ")");
  }
  throw TableError(AtByte(utf8_fault), "the byte " + utf8_byte + " is not UTF-8 text, nor GB18030 text");
}

std::unique_ptr<LegacyCodec> TextDecoder::CodecFor(Encoding encoding) const {
  return codecs_ ? codecs_(encoding) : nullptr;
}

}  // namespace tables
