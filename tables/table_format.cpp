/*
 * Translates encodings, delimiters and line ends to their names or characters and back. Delimiters
 * and line ends are looked up through the same functions that name them, so both directions agree;
 * encodings have a table of their own, as one may be spelled in several ways. Names are matched
 * without regard to ASCII case, and one that is not known gives an empty optional.
 */
#include "tables/table_format.h"

#include <array>
#include <utility>

namespace tables {

namespace {

// Independent of the locale; bytes outside A to Z, those of UTF-8 sequences among them, come back
// unchanged.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Tested first, as the loop indexes b by the length of a.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// The count must follow the list: with a larger one, the entries left over would have empty names
// and match an empty text.
constexpr std::array<std::pair<std::string_view, Encoding>, 11> kEncodingNames = {{
    {"utf-8", Encoding::kUtf8},
    {"utf8", Encoding::kUtf8},
    {"utf-16le", Encoding::kUtf16Le},
    {"utf16le", Encoding::kUtf16Le},
    {"utf-16be", Encoding::kUtf16Be},
    {"utf16be", Encoding::kUtf16Be},
    {"gb18030", Encoding::kGb18030},
    {"gbk", Encoding::kGbk},
    {"cp936", Encoding::kGbk},
    {"936", Encoding::kGbk},
    {"54936", Encoding::kGb18030},
}};

}  // namespace

std::string_view EncodingName(Encoding encoding) {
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
  // Reached only by a value that is none of the enumerators.
  return {};
}

std::optional<Encoding> EncodingNamed(std::string_view name) {
  for (const auto& [spelled, encoding] : kEncodingNames)
    if (SameIgnoringCase(name, spelled)) return encoding;
  return std::nullopt;
}

std::string_view ByteOrderMark(Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8:
      // The view's length comes from the literal's terminating zero, which works because no mark
      // here contains a zero byte: 3, 2 and 2 bytes.
      return "\xEF\xBB\xBF";
    case Encoding::kUtf16Le:
      return "\xFF\xFE";
    case Encoding::kUtf16Be:
      return "\xFE\xFF";
    // These two have no mark here, and the caller gets an empty view.
    case Encoding::kGb18030:
    case Encoding::kGbk:
      break;
  }
  return {};
}

bool IsLegacy(Encoding encoding) { return encoding == Encoding::kGb18030 || encoding == Encoding::kGbk; }

std::string_view DelimiterName(Delimiter delimiter) {
  switch (delimiter) {
    case Delimiter::kComma:
      return "csv";
    case Delimiter::kTab:
      return "tsv";
    case Delimiter::kSemicolon:
      return "semicolon";
  }
  return {};
}

std::optional<Delimiter> DelimiterNamed(std::string_view name) {
  for (Delimiter delimiter : {Delimiter::kComma, Delimiter::kTab, Delimiter::kSemicolon})
    if (SameIgnoringCase(name, DelimiterName(delimiter))) return delimiter;
  return std::nullopt;
}

std::optional<Delimiter> DelimiterOfFileName(std::string_view file_name) {
  // Takes what follows the last dot: "prices.TAB" gives tabs, "prices.csv.gz" nothing. A semicolon
  // is not told from a name, since such files are commonly called .csv too.
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view extension = file_name.substr(dot + 1);
  // The dot belonged to a directory, as in "v1.2/prices", so the file itself has no extension.
  if (extension.find_first_of("/\\") != std::string_view::npos) return std::nullopt;
  if (SameIgnoringCase(extension, "csv")) return Delimiter::kComma;
  if (SameIgnoringCase(extension, "tsv") || SameIgnoringCase(extension, "tab")) return Delimiter::kTab;
  return std::nullopt;
}

std::u16string_view LineEndText(LineEnd line_end) {
  switch (line_end) {
    case LineEnd::kCrLf:
      return u"\r\n";
    case LineEnd::kLf:
      return u"\n";
    case LineEnd::kCr:
      return u"\r";
  }
  return {};
}

std::string_view LineEndName(LineEnd line_end) {
  switch (line_end) {
    case LineEnd::kCrLf:
      return "crlf";
    case LineEnd::kLf:
      return "lf";
    case LineEnd::kCr:
      return "cr";
  }
  return {};
}

std::optional<LineEnd> LineEndNamed(std::string_view name) {
  // A new line end has to be added to this list as well as to LineEndName, or its name will not be
  // recognized.
  for (LineEnd line_end : {LineEnd::kCrLf, LineEnd::kLf, LineEnd::kCr})
    if (SameIgnoringCase(name, LineEndName(line_end))) return line_end;
  return std::nullopt;
}

}  // namespace tables
