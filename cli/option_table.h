#pragma once

// Every option of quenlor-batch, once: the parser looks them up here by name and letter, --help
// lists them from here, and a test holds the manual page to them.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// What an option does, for the parser to act on; the table's rows are in this order.
enum class OptionKey {
  kOutput,
  kJobs,
  kSheet,
  kQuiet,
  kInputEncoding,
  kInputFormat,
  kOutputEncoding,
  kOutputFormat,
  kBom,
  kNoBom,
  kLineEnds,
  kHelp,
  kVersion,
};

struct Option {
  OptionKey key;
  std::string_view name;        // "output", written --output
  char letter;                  // 'o', written -o; 0 for none
  std::string_view value_name;  // "FILE"; empty for a switch
  // The names the value is one of, where that is a fixed list; null for any value.
  std::vector<std::string_view> (*values)();
  // Its lines in --help, wrapped there; "{values}" stands for the values as "a, b or c". Empty
  // where the option shares the lines of the one before it.
  std::string_view help;

  bool TakesValue() const { return !value_name.empty(); }
};

// In the order --help lists them.
std::span<const Option> OptionTable();
// The option of a long name or of a letter; null for none.
const Option* OptionNamed(std::string_view name);
const Option* OptionLettered(char letter);
// The option whose long name is nearest to a name that is none, for a message to offer: one the
// name begins or that begins it, or one a slip or two away from it (a letter wrong, missing,
// extra, or two swapped); null where none is near.
const Option* NearestOption(std::string_view name);
const Option& OptionOf(OptionKey key);

// The option's fixed values one after another: "a, b, c" with separator ", "; before the last
// one last_separator instead (" or " gives "a, b or c").
std::string JoinedValues(const Option& option, std::string_view separator, std::string_view last_separator);

}  // namespace cli
