#include "cli/option_table.h"

#include <iterator>

#include "tables/table_format.h"

namespace cli {

namespace {

using tables::Delimiter;
using tables::Encoding;
using tables::LineEnd;

// The values are named by the tables tier, which reads them back, so that the two never differ.
std::vector<std::string_view> EncodingNames() {
  std::vector<std::string_view> names;
  for (Encoding encoding :
       {Encoding::kUtf8, Encoding::kUtf16Le, Encoding::kUtf16Be, Encoding::kGb18030, Encoding::kGbk})
    names.push_back(tables::EncodingName(encoding));
  return names;
}

std::vector<std::string_view> FormatNames() {
  return {tables::DelimiterName(Delimiter::kComma), tables::DelimiterName(Delimiter::kTab)};
}

std::vector<std::string_view> LineEndNames() {
  std::vector<std::string_view> names;
  for (LineEnd line_end : {LineEnd::kCrLf, LineEnd::kLf, LineEnd::kCr})
    names.push_back(tables::LineEndName(line_end));
  return names;
}

constexpr Option kOptions[] = {
    {OptionKey::kOutput, "output", 'o', "FILE", nullptr,
     "write the result to a new file beside FILE, renamed over FILE when every row is written: "
     "FILE is complete or untouched. A link is kept and the file it leads to replaced; a device "
     "is written as it is. FILE may not be INPUT, under any name"},
    {OptionKey::kJobs, "jobs", 'j', "N", nullptr,
     "compute on N threads (default: one per processor); the rows are written in the input's order"},
    {OptionKey::kQuiet, "quiet", 'q', "", nullptr,
     "no progress line and no closing count of rows with reports; the progress line (rows, rows "
     "per second, the share of the table read, the time left) is shown only where standard error "
     "is a terminal"},
    {OptionKey::kInputEncoding, "input-encoding", 0, "NAME", EncodingNames,
     "read the table in {values}, in any case"},
    {OptionKey::kInputFormat, "input-format", 0, "FORMAT", FormatNames,
     "{values}: cells between commas, or between tabs"},
    {OptionKey::kOutputEncoding, "output-encoding", 0, "NAME", EncodingNames,
     "the result's encoding: {values}"},
    {OptionKey::kOutputFormat, "output-format", 0, "FORMAT", FormatNames, "the result's delimiter: {values}"},
    {OptionKey::kBom, "bom", 0, "", nullptr,
     "a byte-order mark on a UTF-8 or UTF-16 result, or none (default: the input's; UTF-16 made "
     "from another encoding has one)"},
    {OptionKey::kNoBom, "no-bom", 0, "", nullptr, ""},
    {OptionKey::kLineEnds, "line-ends", 0, "END", LineEndNames,
     "{values} (default: the input's; LF where it has none)"},
    {OptionKey::kHelp, "help", 'h', "", nullptr, "this text"},
    {OptionKey::kVersion, "version", 0, "", nullptr, "the version"},
};

// OptionOf finds a row at its key's place.
constexpr bool InKeyOrder() {
  for (std::size_t i = 0; i < std::size(kOptions); ++i)
    if (static_cast<std::size_t>(kOptions[i].key) != i) return false;
  return true;
}
static_assert(InKeyOrder(), "the rows are in the order of their keys");

}  // namespace

std::span<const Option> OptionTable() { return kOptions; }

const Option* OptionNamed(std::string_view name) {
  for (const Option& option : kOptions)
    if (option.name == name) return &option;
  return nullptr;
}

const Option* OptionLettered(char letter) {
  if (letter == 0) return nullptr;
  for (const Option& option : kOptions)
    if (option.letter == letter) return &option;
  return nullptr;
}

const Option& OptionOf(OptionKey key) { return kOptions[static_cast<std::size_t>(key)]; }

std::string JoinedValues(const Option& option, std::string_view separator, std::string_view last_separator) {
  if (!option.values) return {};
  const std::vector<std::string_view> values = option.values();
  std::string joined;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) joined += i + 1 == values.size() ? last_separator : separator;
    joined += values[i];
  }
  return joined;
}

}  // namespace cli
