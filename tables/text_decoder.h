#pragma once

// A table's bytes turned into UTF-16 as they arrive, in pieces of any size. The encoding is
// the one named, or found:
// - a byte-order mark names UTF-8 or UTF-16;
// - without one, the first 512 bytes show UTF-16 by its zero bytes. A table's delimiters and
//   line ends are ASCII, whose UTF-16 units have a zero high byte (at odd offsets in UTF-16LE,
//   at even ones in UTF-16BE), while UTF-8 and GB18030 have a zero byte only for a stray NUL.
//   So UTF-16 where an eighth of the units or more have a zero on one side, four times as many
//   as on the other at least, and they read as UTF-16 with a delimiter or line end among them;
// - otherwise ASCII is taken as it comes, and at the first byte beyond it the next 64 KiB
//   decide: UTF-8 where they are well-formed UTF-8, else GB18030 where the platform's
//   converter reads them, else the table is no text;
// - where they read both ways (GBK's 郑伟, D6 A3 CE B0, is U+05A3 U+03B0 in UTF-8; UTF-8's 姓名
//   is 濮撳悕 in GB18030), GB18030 where it makes more of them CJK ideographs than UTF-8 makes
//   plausible text, else UTF-8. Weighed are the bytes from 0x80 up of GB18030's ideographs,
//   and of all UTF-8's characters but those that GBK's ideographs turn into and a table
//   hardly holds: C1 controls, U+0250 to U+07FF (IPA, combining marks, Greek, Cyrillic,
//   Hebrew, Arabic and what follows) and private use; so Chinese, accented Latin and emoji in
//   UTF-8 stay UTF-8. Where the 64 KiB end inside a character, both are weighed up to their
//   last byte below 0x30, which is a whole character in either.
// A mark of the named encoding is skipped; any other is text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tables/legacy_codec.h"
#include "tables/table_format.h"

namespace tables {

class TextDecoder {
 public:
  static constexpr std::size_t kLookahead = 64 * 1024;
  // The start that shows UTF-16 without a mark.
  static constexpr std::size_t kUtf16Probe = 512;

  TextDecoder(std::optional<Encoding> named, CodecFactory codecs);

  // Appends the text of the next bytes to out. Throws TableError with the offset of the first
  // byte that is no text in the encoding.
  void Decode(std::string_view bytes, std::u16string& out);
  // The bytes have ended: appends what was held back; a character cut off by the end, or a
  // table that is too short to tell, fails as above.
  void Finish(std::u16string& out);

  // The encoding, once known; none while a table without a mark has shown only ASCII.
  std::optional<Encoding> Detected() const { return encoding_; }
  bool HadBom() const { return had_bom_; }

 private:
  // kProbing: no mark and none named, the first bytes yet to show whether it is UTF-16.
  enum class State { kStart, kProbing, kAscii, kDeciding, kDecoding };

  void Take(std::string_view bytes, bool at_end, std::u16string& out);
  std::size_t Process(std::string_view input, bool at_end, std::u16string& out);
  // The start: skips a mark of the named encoding (or of any, where none is named) and gives
  // its length; the encoding is then the mark's, the named one, or yet to be found.
  std::size_t Start(std::string_view input);
  // Whether the table is UTF-16 without a mark, from its first kUtf16Probe bytes (or all).
  void Probe(std::string_view start);
  // Appends the ASCII from input[from] on; gives where it ends.
  static std::size_t AsciiEnd(std::string_view input, std::size_t from, std::u16string& out);
  // Decodes bytes, the first of them at offset `at`, in the known encoding; gives the bytes of
  // the whole characters decoded, or throws at the first byte that is no text.
  std::size_t DecodeRun(std::string_view bytes, std::int64_t at, std::u16string& out);
  // What the fault at the first of the bytes is.
  std::string FaultText(std::string_view from_fault) const;
  void Decide(std::string_view lookahead, bool final, std::int64_t at);
  std::unique_ptr<LegacyCodec> CodecFor(Encoding encoding) const;

  CodecFactory codecs_;
  State state_ = State::kStart;
  std::optional<Encoding> named_;
  std::optional<Encoding> encoding_;
  std::unique_ptr<LegacyCodec> codec_;
  bool had_bom_ = false;
  std::string pending_;      // bytes held back: a cut character, the start, the lookahead
  std::int64_t offset_ = 0;  // of pending_'s first byte in the table
};

}  // namespace tables
