#include "tables/text_decoder.h"

#include <algorithm>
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

// UTF-16 from the zero bytes of its ASCII units, or none (see the header).
std::optional<Encoding> Utf16ByItsZeros(std::string_view start) {
  const std::size_t units = start.size() / 2;
  std::size_t zeros[2] = {0, 0};  // in the units' first bytes, in their second
  for (std::size_t at = 0; at < units * 2; ++at) zeros[at % 2] += start[at] == '\0';
  for (const bool big_endian : {false, true}) {
    const std::size_t high = zeros[big_endian ? 0 : 1];
    const std::size_t low = zeros[big_endian ? 1 : 0];
    if (high == 0 || high * 8 < units || low * 4 > high) continue;
    std::u16string text;
    if (calc::DecodeUtf16(start, big_endian, text).invalid) continue;
    // A stray NUL after ASCII looks like a unit or two; a table's units hold its delimiters.
    if (text.find_first_of(u"\t\n\r,;") == std::u16string::npos) continue;
    return big_endian ? Encoding::kUtf16Be : Encoding::kUtf16Le;
  }
  return std::nullopt;
}

bool IsIdeograph(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

// What GBK's ideographs become when read as UTF-8, and a table hardly holds.
bool IsUnlikelyInUtf8(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || (c >= 0x250 && c <= 0x7FF) || (c >= 0xE000 && c <= 0xF8FF);
}

std::size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// The end of the bytes to weigh: after the last byte below 0x30, where the lookahead may end
// inside a character; no character of UTF-8 or GB18030 holds one but as itself.
std::size_t WeighedEnd(std::string_view lookahead, bool final) {
  if (final) return lookahead.size();
  for (std::size_t end = lookahead.size(); end > 0; --end) {
    if (static_cast<unsigned char>(lookahead[end - 1]) < 0x30) return end;
  }
  return lookahead.size();
}

// The bytes from 0x80 up of the UTF-8 reading's characters that are plausible text.
std::size_t Utf8Weight(std::u16string_view text, std::size_t end) {
  std::size_t weight = 0;
  std::size_t at = 0;
  for (std::size_t i = 0; i < text.size(); i += calc::UnitsAt(text, i)) {
    const char32_t c = calc::CodePointAt(text, i);
    at += Utf8Length(c);
    if (at > end) break;
    if (c >= 0x80 && !IsUnlikelyInUtf8(c)) weight += Utf8Length(c);
  }
  return weight;
}

// The bytes from 0x80 up of the GB18030 reading's ideographs, each character's bytes found
// from its shape: one below 0x80, four where the second is a digit, else two.
std::size_t Gb18030Weight(std::string_view bytes, std::u16string_view text, std::size_t end) {
  std::size_t weight = 0;
  std::size_t at = 0;
  for (std::size_t i = 0; i < text.size() && at < end; i += calc::UnitsAt(text, i)) {
    std::size_t length = 1;
    if (static_cast<unsigned char>(bytes[at]) >= 0x80) {
      length = at + 1 < bytes.size() && bytes[at + 1] >= '0' && bytes[at + 1] <= '9' ? 4 : 2;
    }
    if (at + length > end) break;
    if (IsIdeograph(calc::CodePointAt(text, i))) {
      for (std::size_t k = at; k < at + length; ++k) weight += static_cast<unsigned char>(bytes[k]) >= 0x80;
    }
    at += length;
  }
  return weight;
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
  if (state_ == State::kProbing) {
    // UTF-16's ASCII would pass as ASCII bytes: none is taken before the start has shown it.
    if (input.size() < kUtf16Probe && !at_end) return 0;
    Probe(input.substr(0, kUtf16Probe));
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
  state_ = encoding_ ? State::kDecoding : State::kProbing;
  if (encoding_ && IsLegacy(*encoding_)) {
    codec_ = CodecFor(*encoding_);
    if (!codec_) throw TableError("this system has no converter for " + Named(*encoding_));
  }
  return used;
}

void TextDecoder::Probe(std::string_view start) {
  encoding_ = Utf16ByItsZeros(start);
  state_ = encoding_ ? State::kDecoding : State::kAscii;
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
    // Where every character is plausible, GB18030's ideographs cannot weigh more.
    if (std::none_of(scratch.begin(), scratch.end(), [](char16_t c) { return IsUnlikelyInUtf8(c); })) return;
    std::unique_ptr<LegacyCodec> codec = CodecFor(Encoding::kGb18030);
    if (!codec) return;
    std::u16string gb_text;
    const calc::Decoded gb = codec->Decode(lookahead, gb_text);
    if (gb.invalid || (gb.consumed != lookahead.size() && final)) return;
    const std::size_t end = WeighedEnd(lookahead, final);
    if (Gb18030Weight(lookahead, gb_text, end) > Utf8Weight(scratch, end)) {
      encoding_ = Encoding::kGb18030;
      codec_ = std::move(codec);
    }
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
