#include "cli/command_line.h"

#include <charconv>
#include <string_view>

namespace cli {

namespace {

using tables::Delimiter;
using tables::Encoding;
using tables::LineEnd;

constexpr std::string_view kTryHelp = "; see quenlor-batch --help";

// The options that take a value, by their long name, and the short names.
struct ValueOption {
  std::string_view name;
  char short_name;
};
constexpr ValueOption kValueOptions[] = {
    {"output", 'o'},        {"jobs", 'j'},        {"input-encoding", 0}, {"input-format", 0},
    {"output-encoding", 0}, {"output-format", 0}, {"line-ends", 0},
};

std::string_view LongNameOf(char short_name) {
  for (const ValueOption& option : kValueOptions)
    if (option.short_name == short_name) return option.name;
  return {};
}

bool TakesValue(std::string_view name) {
  for (const ValueOption& option : kValueOptions)
    if (option.name == name) return true;
  return false;
}

Encoding EncodingValue(std::string_view option, const std::string& value) {
  if (const auto encoding = tables::EncodingNamed(value)) return *encoding;
  throw UsageError("--" + std::string(option) + ": no encoding \"" + value +
                   "\" (utf-8, utf-16le, utf-16be, gb18030, gbk)");
}

Delimiter FormatValue(std::string_view option, const std::string& value) {
  if (const auto delimiter = tables::DelimiterNamed(value)) return *delimiter;
  throw UsageError("--" + std::string(option) + ": no format \"" + value + "\" (csv, tsv)");
}

unsigned JobsValue(const std::string& value) {
  unsigned jobs = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), jobs);
  if (error != std::errc() || end != value.data() + value.size() || jobs < 1 || jobs > 1024)
    throw UsageError("--jobs: \"" + value + "\" is not a number of threads from 1 to 1024");
  return jobs;
}

void Apply(Options& options, std::string_view name, const Argument& value) {
  if (name == "output") {
    if (value.text.empty()) throw UsageError("--output: the file name is empty");
    options.output = value;
  } else if (name == "jobs") {
    options.jobs = JobsValue(value.text);
  } else if (name == "input-encoding") {
    options.input_encoding = EncodingValue(name, value.text);
  } else if (name == "output-encoding") {
    options.output_encoding = EncodingValue(name, value.text);
  } else if (name == "input-format") {
    options.input_format = FormatValue(name, value.text);
  } else if (name == "output-format") {
    options.output_format = FormatValue(name, value.text);
  } else if (name == "line-ends") {
    const auto line_end = tables::LineEndNamed(value.text);
    if (!line_end) throw UsageError("--line-ends: \"" + value.text + "\" is none of crlf, lf, cr");
    options.line_ends = *line_end;
  }
}

// A switch without a value; gives whether name is one.
bool ApplySwitch(Options& options, std::string_view name) {
  if (name == "help") {
    options.action = Options::Action::kHelp;
  } else if (name == "version") {
    options.action = Options::Action::kVersion;
  } else if (name == "quiet") {
    options.quiet = true;
  } else if (name == "bom") {
    options.bom = true;
  } else if (name == "no-bom") {
    options.bom = false;
  } else {
    return false;
  }
  return true;
}

// The argument after an option's own, as its value.
const Argument& ValueAfter(const std::vector<Argument>& arguments, std::size_t& i, std::string_view name) {
  if (i + 1 >= arguments.size()) throw UsageError("--" + std::string(name) + " needs a value");
  return arguments[++i];
}

// A value that is part of the argument itself ("--output=FILE", "-oFILE"). What comes before
// it is ASCII, as long in the platform's form as in UTF-8.
Argument Tail(const Argument& argument, std::size_t from) {
  return {argument.text.substr(from), std::filesystem::path(argument.path.native().substr(from))};
}

}  // namespace

Options ParseCommandLine(const std::vector<Argument>& arguments) {
  Options options;
  std::vector<const Argument*> operands;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const Argument& argument = arguments[i];
    const std::string& text = argument.text;
    if (options_ended || text == "-" || text.empty() || text[0] != '-') {
      operands.push_back(&argument);
    } else if (text == "--") {
      options_ended = true;
    } else if (text.rfind("--", 0) == 0) {
      const std::size_t equals = text.find('=');
      const std::string name = text.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      if (TakesValue(name)) {
        Apply(options, name,
              equals == std::string::npos ? ValueAfter(arguments, i, name) : Tail(argument, equals + 1));
      } else if (equals != std::string::npos) {
        throw UsageError("--" + name + " takes no value" + std::string(kTryHelp));
      } else if (!ApplySwitch(options, name)) {
        throw UsageError("no option --" + name + std::string(kTryHelp));
      }
    } else {
      // Short options, which may be grouped ("-qj4") and take their value attached or next.
      for (std::size_t k = 1; k < text.size(); ++k) {
        const char letter = text[k];
        if (letter == 'h') {
          options.action = Options::Action::kHelp;
        } else if (letter == 'q') {
          options.quiet = true;
        } else if (const std::string_view name = LongNameOf(letter); !name.empty()) {
          Apply(options, name, k + 1 < text.size() ? Tail(argument, k + 1) : ValueAfter(arguments, i, name));
          break;
        } else {
          throw UsageError("no option -" + std::string(1, letter) + std::string(kTryHelp));
        }
      }
    }
  }
  if (options.action != Options::Action::kRun) return options;
  if (operands.empty())
    throw UsageError("no table to read: name INPUT, or - for standard input" + std::string(kTryHelp));
  if (operands.size() > 1)
    throw UsageError("one table at a time: \"" + operands[1]->text + "\" is a second INPUT" +
                     std::string(kTryHelp));
  options.input = *operands.front();
  return options;
}

}  // namespace cli
