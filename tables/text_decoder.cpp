#include "tables/text_decoder.h"

#include <utility>

#include "calc/unicode_text.h"
#include "tables/table_error.h"

namespace tables {

namespace {

// The encodings whose byte-order mark names them at the start of a table.
constexpr Encoding kMarked[] = {Encoding::kUtf8, Encoding::kUtf16Le, Encoding::kUtf16Be};

std::string Named(Encoding encoding) { return std::string(EncodingName(encoding)); }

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
    throw TableError(AtByte(offset_), "the table ends inside a character of " + Named(*encoding_));
  }
}

std::size_t TextDecoder::Process(std::string_view input, bool at_end, std::u16string& out) {
  std::size_t used = 0;
  if (state_ == State::kStart) {
    // The longest mark is three bytes.
    if (input.size() < 3 && !at_end) return 0;
    used = Start(input);
  }
  if (state_ == State::kAscii) {
    used = AsciiEnd(input, used, out);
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
  return used + DecodeRun(input.substr(used), offset_ + static_cast<std::int64_t>(used), out);
}

std::size_t TextDecoder::Start(std::string_view input) {
  std::size_t used = 0;
  encoding_ = named_;
  for (Encoding marked : kMarked) {
    const std::string_view mark = ByteOrderMark(marked);
    if (input.starts_with(mark) && (!named_ || *named_ == marked)) {
      had_bom_ = true;
      used = mark.size();
      encoding_ = marked;
    }
  }
  state_ = encoding_ ? State::kDecoding : State::kAscii;
  if (encoding_ && IsLegacy(*encoding_)) {
    codec_ = CodecFor(*encoding_);
    if (!codec_) throw TableError("this system has no converter for " + Named(*encoding_));
  }
  return used;
}

std::size_t TextDecoder::AsciiEnd(std::string_view input, std::size_t from, std::u16string& out) {
  std::size_t end = from;
  while (end < input.size() && static_cast<unsigned char>(input[end]) < 0x80) ++end;
  out.append(input.begin() + static_cast<std::ptrdiff_t>(from),
             input.begin() + static_cast<std::ptrdiff_t>(end));
  return end;
}

std::size_t TextDecoder::DecodeRun(std::string_view bytes, std::int64_t at, std::u16string& out) {
  calc::Decoded decoded{};
  if (codec_) {
    decoded = codec_->Decode(bytes, out);
  } else if (*encoding_ == Encoding::kUtf8) {
    decoded = calc::DecodeUtf8(bytes, out);
  } else {
    decoded = calc::DecodeUtf16(bytes, *encoding_ == Encoding::kUtf16Be, out);
  }
  if (decoded.invalid) {
    throw TableError(AtByte(at + static_cast<std::int64_t>(decoded.consumed)),
                     FaultText(bytes.substr(decoded.consumed)));
  }
  return decoded.consumed;
}

std::string TextDecoder::FaultText(std::string_view from_fault) const {
  const auto first = static_cast<unsigned char>(from_fault[0]);
  std::string what;
  if (*encoding_ == Encoding::kUtf16Le || *encoding_ == Encoding::kUtf16Be) {
    // A fault of UTF-16 is always a whole unit: an odd last byte waits for the end.
    const auto second = static_cast<unsigned char>(from_fault[1]);
    const unsigned unit = *encoding_ == Encoding::kUtf16Be ? first << 8 | second : second << 8 | first;
    what = "the unit 0x" + Hex(unit, 4) + " is half a surrogate pair, no " + Named(*encoding_) + " text";
  } else {
    what = "the byte " + ByteText(first) + " is not " + Named(*encoding_) + " text";
  }
  if (!had_bom_ && !named_) what += ", which the table was found to be in";
  return what;
}

void TextDecoder::Decide(std::string_view lookahead, bool final, std::int64_t at) {
  std::u16string scratch;
  const calc::Decoded utf8 = calc::DecodeUtf8(lookahead, scratch);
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
  const calc::Decoded gb = codec->Decode(lookahead, scratch);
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
