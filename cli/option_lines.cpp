#include "cli/option_lines.h"

#include <span>
#include <string_view>
#include <utility>

#include "cli/option_table.h"

namespace cli {

namespace {

// Where the help of every option starts.
constexpr std::size_t kHelpColumn = 29;

// "-o, --output=FILE", or "--input-format=FORMAT" where there is no letter.
std::string Names(const Option& option) {
  std::string names = option.letter ? std::string{'-', option.letter, ',', ' '} : std::string();
  names += "--" + std::string(option.name);
  if (option.TakesValue()) names += "=" + std::string(option.value_name);
  return names;
}

std::string HelpOf(const Option& option) {
  std::string help(option.help);
  constexpr std::string_view kValues = "{values}";
  if (const std::size_t at = help.find(kValues); at != std::string::npos)
    help.replace(at, kValues.size(), JoinedValues(option, ", ", " or "));
  return help;
}

// The words of text in lines after an indent of kHelpColumn, the first of them after head.
// Bytes are counted as columns: no character of UTF-8 is wider than its bytes.
void AppendWrapped(std::string& out, std::string head, std::string_view text, std::size_t width) {
  if (head.size() + 1 > kHelpColumn) {
    out += head + "\n";
    head.clear();
  }
  std::string line = head + std::string(kHelpColumn - head.size(), ' ');
  bool line_has_words = false;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    if (word.empty()) continue;
    if (line_has_words && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line = std::string(kHelpColumn, ' ');
      line_has_words = false;
    }
    if (line_has_words) line += ' ';
    line += word;
    line_has_words = true;
  }
  out += line + "\n";
}

}  // namespace

std::string OptionLines(std::size_t width) {
  const std::span<const Option> table = OptionTable();
  std::string out;
  for (std::size_t i = 0; i < table.size();) {
    const Option& first = table[i];
    // The long names line up whether or not there is a letter before them.
    std::string head = (first.letter ? "  " : "      ") + Names(first);
    // The options after it with no help of their own share its lines: "--bom, --no-bom".
    for (++i; i < table.size() && table[i].help.empty(); ++i) head += ", " + Names(table[i]);
    AppendWrapped(out, std::move(head), HelpOf(first), width);
  }
  return out;
}

}  // namespace cli
