#pragma once

// The forms a table comes in and goes out in: its encoding, whether it starts with a byte-order
// mark, the character between its cells, and the line end between its records.

#include <optional>
#include <string>
#include <string_view>

namespace tables {

enum class Encoding {
  kUtf8,
  kUtf16Le,
  kUtf16Be,
  kGb18030,  // what a spreadsheet on a Chinese Windows calls ANSI, a superset of GBK
  kGbk,
};

// "UTF-8", "UTF-16LE", "UTF-16BE", "GB18030", "GBK": the standard names, which every message
// spells.
std::string_view EncodingName(Encoding encoding);
// The encoding of one of those names, compared without case, so that a choice may say "utf-8"
// as well ("UTF8" and "cp936" too); none for any other name.
std::optional<Encoding> EncodingNamed(std::string_view name);
// The byte-order mark of UTF-8 and UTF-16; empty for the others, which have none in use.
std::string_view ByteOrderMark(Encoding encoding);
// Whether the platform's converter, not this tier, decodes and encodes it.
bool IsLegacy(Encoding encoding);

// The character between cells: a comma, a tab, or a semicolon (what spreadsheets write where
// the decimal mark is a comma); a table's "sep=" line may name any other, which then stands for
// itself, so that the value is always the character.
enum class Delimiter : char16_t { kComma = u',', kTab = u'\t', kSemicolon = u';' };
constexpr char16_t DelimiterChar(Delimiter delimiter) { return static_cast<char16_t>(delimiter); }
constexpr Delimiter DelimiterOf(char16_t c) { return static_cast<Delimiter>(c); }
// "csv", "tsv" or "semicolon"; empty for any other character.
std::string_view DelimiterName(Delimiter delimiter);
std::optional<Delimiter> DelimiterNamed(std::string_view name);
// The delimiter a file's name implies: ".csv" a comma, ".tsv" and ".tab" a tab, compared
// without case; none for another or no extension (".txt", which spreadsheets write both ways).
// Only a hint: a header that has none of its character but another delimiter is read with that.
std::optional<Delimiter> DelimiterOfFileName(std::string_view file_name);

enum class LineEnd { kCrLf, kLf, kCr };
std::u16string_view LineEndText(LineEnd line_end);
std::string_view LineEndName(LineEnd line_end);  // "crlf", "lf", "cr"
std::optional<LineEnd> LineEndNamed(std::string_view name);

}  // namespace tables
