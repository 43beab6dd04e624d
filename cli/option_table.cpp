/*
 * Holds the command line's options in one constant table, from which both lookups and help text
 * are made. Options are found by long name, letter or key, and NearestOption finds a likely match
 * for a misspelt name. The pointers and references returned lead into the table and stay valid for
 * the whole run. Accepted values are listed by functions called on demand, since their names come
 * from the tables code.
 */
#include "cli/option_table.h"

#include <algorithm>
#include <iterator>
#include <string>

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

// The order here is the order in which the help lists the values.
std::vector<std::string_view> FormatNames() {
  return {tables::DelimiterName(Delimiter::kComma), tables::DelimiterName(Delimiter::kTab),
          tables::DelimiterName(Delimiter::kSemicolon)};
}

std::vector<std::string_view> LineEndNames() {
  std::vector<std::string_view> names;
  for (LineEnd line_end : {LineEnd::kCrLf, LineEnd::kLf, LineEnd::kCr})
    names.push_back(tables::LineEndName(line_end));
  return names;
}

// Help text may contain {values}, which OptionLines replaces with the joined names from the row's
// function. A row with empty help shares the lines of the row before it, so no-bom must stay
// directly after bom.
constexpr Option kOptions[] = {
    {OptionKey::kOutput, "output", 'o', "FILE", nullptr,
     "write the result to a new file beside FILE, put in its place when every row is written: "
     "FILE is complete or untouched. On Linux the new file has no name until then; elsewhere it "
     "is .FILE.quenlor-batch-partial-XXXXXXXX, which Ctrl+C removes, and one a crash left "
     "behind may be removed. A link is kept and the file it leads to replaced, or created; a "
     "device is written as it is. FILE may not be INPUT, under any name"},
    {OptionKey::kJobs, "jobs", 'j', "N", nullptr,
     "compute on N threads (default: one per processor); the rows are written in the input's order"},
    {OptionKey::kSheet, "sheet", 0, "SHEET", nullptr,
     "of a workbook (.xlsx), run the sheet of that name, or the SHEET-th from 1 (default: the "
     "first); the result is the workbook with the results beside each row, or, with -o FILE.csv "
     "or an option of the result's form, a table of text, in UTF-8 with a byte-order mark unless "
     "those options say otherwise"},
    {OptionKey::kQuiet, "quiet", 'q', "", nullptr,
     "no progress line and no closing count of rows with reports; the progress line (rows, rows "
     "per second, the share of the table's rows done, the time left) is shown only where "
     "standard error is a terminal, within its width (else COLUMNS), and wiped at the end, by "
     "Ctrl+C too"},
    {OptionKey::kInputEncoding, "input-encoding", 0, "NAME", EncodingNames,
     "read the table in {values}, in any case"},
    {OptionKey::kInputFormat, "input-format", 0, "FORMAT", FormatNames,
     "{values}: cells between commas, tabs or semicolons, whatever a \"sep=\" line or the "
     "header shows"},
    {OptionKey::kOutputEncoding, "output-encoding", 0, "NAME", EncodingNames,
     "the result's encoding: {values}"},
    {OptionKey::kOutputFormat, "output-format", 0, "FORMAT", FormatNames,
     "the result's delimiter, its \"sep=\" line's too: {values}"},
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
// A row put out of place stops the build here, instead of making OptionOf return another option.
static_assert(InKeyOrder(), "the rows are in the order of their keys");

}  // namespace

std::span<const Option> OptionTable() { return kOptions; }

const Option* OptionNamed(std::string_view name) {
  for (const Option& option : kOptions)
    if (option.name == name) return &option;
  return nullptr;
}

const Option* OptionLettered(char letter) {
  // 0 marks a row without a letter, so looking it up would find the first such row, sheet.
  if (letter == 0) return nullptr;
  for (const Option& option : kOptions)
    if (option.letter == letter) return &option;
  return nullptr;
}

namespace {

// The letters to change, insert or delete, and the neighbours to swap, that make a into b.
std::size_t Slips(std::string_view a, std::string_view b) {
  // d[i][j] is the fewest slips that turn the first i letters of a into the first j of b. The
  // borders are the cases with one side empty: i deletions or j insertions. Each other cell builds
  // on neighbours already filled, and the last one is the answer.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      // Two neighbouring letters in reverse order cost one slip instead of two changes. For "hlep"
      // and "help", at i = 3 and j = 3 the pairs "le" and "el" match crosswise, giving d[1][1] + 1
      // = 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// An option is a candidate if either name begins with the other, or if the slips are at most a
// third of the longer name, with one always allowed: "shet" is one slip from "sheet". The fewest
// slips win, so "output-fromat" gives output-format with 1, not output with 7. On a tie the
// earlier row stays.
const Option* NearestOption(std::string_view name) {
  // An empty name begins every option's name, so without this test it would suggest bom, the
  // shortest.
  if (name.empty()) return nullptr;
  std::string lower(name);
  // The table's names are all in lower case, so capitals in the typed name do not count as slips.
  for (char& c : lower) c = Lower(c);
  const Option* nearest = nullptr;
  std::size_t nearest_slips = 0;
  for (const Option& option : kOptions) {
    const std::size_t slips = Slips(lower, option.name);
    // A slip in three letters is near; more is another word.
    const bool near = option.name.rfind(lower, 0) == 0 || lower.rfind(option.name, 0) == 0 ||
                      slips <= std::max<std::size_t>(1, std::max(lower.size(), option.name.size()) / 3);
    if (near && (nearest == nullptr || slips < nearest_slips)) {
      nearest = &option;
      nearest_slips = slips;
    }
  }
  return nearest;
}

// The key is used directly as the index, so it must be one that has a row.
const Option& OptionOf(OptionKey key) { return kOptions[static_cast<std::size_t>(key)]; }

std::string JoinedValues(const Option& option, std::string_view separator, std::string_view last_separator) {
  if (!option.values) return {};
  const std::vector<std::string_view> values = option.values();
  std::string joined;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The last separator goes before the final value only: with ", " and " or ", three values read
    // "a, b or c" and two read "a or b".
    if (i > 0) joined += i + 1 == values.size() ? last_separator : separator;
    joined += values[i];
  }
  return joined;
}

}  // namespace cli
