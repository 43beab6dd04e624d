/*
 * Turns a table's bytes, arriving in pieces of any size, into UTF-16 text, finding the encoding on
 * the way if none was named. Take joins the bytes left from the last piece to the new ones, and
 * Process moves through the states kStart, kAscii, kDeciding and kDecoding, skipping the middle
 * two when a byte order mark or a name settles the encoding. Process returns how many bytes it
 * used; the rest wait in pending_. Faults are thrown as TableError, those in the text with their
 * byte offset.
 */
#include "ui/batch/text_decoder.h"

#include <cstdio>
#include <utility>

#include "ui/batch/table_error.h"
#include "ui/batch/unicode_text.h"

namespace ui::batch {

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

std::string Hex(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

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
  std::string joined;
  std::string_view input = bytes;
  if (!pending_.empty()) {
    joined = std::exchange(pending_, {});
    joined.append(bytes);
    // input now views joined, not pending_, so pending_ can be refilled below while input is still
    // being read.
    input = joined;
  }
  const std::size_t used = Process(input, at_end, out);
  // offset_ is the position in the table of the first byte not yet used, which is where pending_
  // begins.
  offset_ += static_cast<std::int64_t>(used);
  pending_.assign(input.substr(used));
  if (at_end && !pending_.empty()) {
    throw TableError(AtByte(offset_), "the table ends inside a character of " + DisplayName(*encoding_));
  }
}

std::size_t TextDecoder::Process(std::string_view input, bool at_end, std::u16string& out) {
  std::size_t used = 0;
  if (state_ == State::kStart) {
    // The longest mark has three bytes, so a shorter first piece is held back whole. At the end of
    // the table whatever is there gets tested.
    if (input.size() < 3 && !at_end) return 0;
    const Mark* mark = nullptr;
    for (const Mark& candidate : kMarks)
      if (input.substr(0, candidate.bytes.size()) == candidate.bytes) mark = &candidate;
    // A mark that contradicts the named encoding is not skipped: with GBK named, a leading EF BB
    // BF is decoded as text.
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
  // Bytes below 0x80 mean the same in UTF-8 and GB18030, so they are passed on at once and the
  // choice waits for the first higher byte. A table without one never gets an encoding.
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
    // The ASCII part counts as used and is not read again; the bytes from the first high one on
    // collect in pending_ until there are enough to judge.
    if (rest.size() < kLookahead && !at_end) return used;
    // The lookahead is final only if it reaches the table's end; otherwise it may stop in the
    // middle of a character.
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
    // offset_ has not moved yet, so the position is added up: after a three-byte mark at the start
    // and five good bytes, the fault is at 0 + 3 + 5 = 8.
    throw TableError(
        AtByte(offset_ + static_cast<std::int64_t>(used + consumed)),
        "the byte " + Hex(static_cast<unsigned char>(rest[consumed])) + " is not " + DisplayName(*encoding_) +
            " text" +
            (had_bom_ || named_ ? std::string() : std::string(", which the table was found to be in")));
  }
  return used + consumed;
}

// UTF-8 is tried first, then GB18030. The bytes C4 E3 fail as UTF-8, since E3 cannot continue C4,
// but are one GB18030 character. An incomplete tail is accepted unless final. The scratch text is
// dropped, as Process decodes the same bytes again into out.
void TextDecoder::Decide(std::string_view lookahead, bool final, std::int64_t at) {
  std::u16string scratch;
  const Decoded utf8 = DecodeUtf8(lookahead, scratch);
  if (!utf8.invalid && (utf8.consumed == lookahead.size() || !final)) {
    encoding_ = Encoding::kUtf8;
    return;
  }
  std::string message =
      "the byte " + Hex(static_cast<unsigned char>(lookahead[utf8.consumed])) + " is not UTF-8 text";
  std::unique_ptr<LegacyCodec> codec = CodecFor(Encoding::kGb18030);
  if (codec) {
    scratch.clear();
    const LegacyCodec::Decoded gb = codec->Decode(lookahead, scratch);
    if (!gb.invalid && (gb.consumed == lookahead.size() || !final)) {
      encoding_ = Encoding::kGb18030;
      codec_ = std::move(codec);
      return;
    }
    message += ", nor is the text from it GB18030 (at byte offset " +
               std::to_string(at + static_cast<std::int64_t>(gb.consumed)) + ")";
  }
  throw TableError(AtByte(at + static_cast<std::int64_t>(utf8.consumed)), message);
}

// Null comes back when no factory was given. Process then refuses a named legacy encoding, while
// Decide leaves GB18030 out of its attempt and its message.
std::unique_ptr<LegacyCodec> TextDecoder::CodecFor(Encoding encoding) const {
  return codecs_ ? codecs_(encoding) : nullptr;
}

}  // namespace ui::batch
