#pragma once

// The program's arguments: what to read, where to write, in what form, with how many threads.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tables/table_format.h"

namespace cli {

// One argument: its text in UTF-8 for the options and the messages, and as the platform's
// path (wide on Windows), so that a file name in any script opens.
struct Argument {
  std::string text;
  std::filesystem::path path;
};

struct Options {
  enum class Action { kRun, kHelp, kVersion };
  Action action = Action::kRun;

  Argument input;  // "-" for standard input
  std::optional<Argument> output;
  std::optional<tables::Encoding> input_encoding;
  std::optional<tables::Delimiter> input_format;
  std::optional<tables::Encoding> output_encoding;
  std::optional<tables::Delimiter> output_format;
  std::optional<bool> bom;
  std::optional<tables::LineEnd> line_ends;
  std::optional<std::string> sheet;  // of a workbook, a name or a number from 1 (UTF-8)
  unsigned jobs = 0;                 // 0: one per processor
  bool quiet = false;

  bool ReadsStandardInput() const { return input.text == "-"; }
};

// A command line that asks for nothing this program does; the message says what is wrong.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The options of arguments (the program's name not among them). Throws UsageError.
Options ParseCommandLine(const std::vector<Argument>& arguments);

// What --help and --version print.
std::string HelpText();
std::string VersionText();

}  // namespace cli
