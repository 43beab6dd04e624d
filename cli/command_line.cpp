/*
 * Turns the argument list into Options in one pass from left to right, so that an option given
 * twice keeps its last value. ParseCommandLine sorts the arguments into operands, long options and
 * groups of letters; ApplyLong and ApplyLetters look the option up, find its value and hand both
 * to Apply, which stores it. The index i goes by reference through these calls, because an option
 * that takes the next argument as its value must also move the loop past it. The first fault met
 * ends the parse with a UsageError.
 */
#include "cli/command_line.h"

#include <charconv>
#include <string_view>

#include "cli/option_table.h"

namespace cli {

namespace {

constexpr std::string_view kTryHelp = "; see quenlor-batch --help";
constexpr unsigned kMostJobs = 1024;

std::string Dashed(const Option& option) { return "--" + std::string(option.name); }

tables::Encoding EncodingValue(const Option& option, const std::string& value) {
  if (const auto encoding = tables::EncodingNamed(value)) return *encoding;
  throw UsageError(Dashed(option) + ": no encoding \"" + value + "\" (" + JoinedValues(option, ", ", ", ") +
                   ")");
}

tables::Delimiter FormatValue(const Option& option, const std::string& value) {
  if (const auto delimiter = tables::DelimiterNamed(value)) return *delimiter;
  throw UsageError(Dashed(option) + ": no format \"" + value + "\" (" + JoinedValues(option, ", ", ", ") +
                   ")");
}

tables::LineEnd LineEndValue(const Option& option, const std::string& value) {
  if (const auto line_end = tables::LineEndNamed(value)) return *line_end;
  throw UsageError(Dashed(option) + ": \"" + value + "\" is none of " + JoinedValues(option, ", ", ", "));
}

unsigned JobsValue(const Option& option, const std::string& value) {
  unsigned jobs = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), jobs);
  // from_chars stops at the first character that is no digit, so "4x" yields 4 with end short of
  // the text, and the comparison refuses it. An empty value, a sign or a number too large for
  // unsigned sets error instead. 0 is refused because Options keeps it for the case where no
  // number was given.
  if (error != std::errc() || end != value.data() + value.size() || jobs < 1 || jobs > kMostJobs)
    throw UsageError(Dashed(option) + ": \"" + value + "\" is not a number of threads from 1 to " +
                     std::to_string(kMostJobs));
  return jobs;
}

// Does what the option asks; value is its value, and unused for a switch.
void Apply(Options& options, const Option& option, const Argument& value) {
  switch (option.key) {
    case OptionKey::kOutput:
      if (value.text.empty()) throw UsageError(Dashed(option) + ": the file name is empty");
      options.output = value;
      break;
    case OptionKey::kJobs:
      options.jobs = JobsValue(option, value.text);
      break;
    case OptionKey::kSheet:
      if (value.text.empty()) throw UsageError(Dashed(option) + ": the sheet's name is empty");
      options.sheet = value.text;
      break;
    case OptionKey::kQuiet:
      options.quiet = true;
      break;
    case OptionKey::kInputEncoding:
      options.input_encoding = EncodingValue(option, value.text);
      break;
    case OptionKey::kInputFormat:
      options.input_format = FormatValue(option, value.text);
      break;
    case OptionKey::kOutputEncoding:
      options.output_encoding = EncodingValue(option, value.text);
      break;
    case OptionKey::kOutputFormat:
      options.output_format = FormatValue(option, value.text);
      break;
    // Both switches write the same optional: the later one wins, and with neither it stays empty,
    // which differs from false.
    case OptionKey::kBom:
      options.bom = true;
      break;
    case OptionKey::kNoBom:
      options.bom = false;
      break;
    case OptionKey::kLineEnds:
      options.line_ends = LineEndValue(option, value.text);
      break;
    case OptionKey::kHelp:
      options.action = Options::Action::kHelp;
      break;
    case OptionKey::kVersion:
      options.action = Options::Action::kVersion;
      break;
  }
}

// The argument after an option's own, as its value.
const Argument& ValueAfter(const std::vector<Argument>& arguments, std::size_t& i, const Option& option) {
  if (i + 1 >= arguments.size()) throw UsageError(Dashed(option) + " needs a value");
  // The next argument is taken whatever it looks like: in "-o -q" the "-q" is the file name and is
  // not read as an option.
  return arguments[++i];
}

// A value within the argument itself ("--output=FILE", "-oFILE"). What comes before
// it is ASCII, as long in the platform's form as in UTF-8.
Argument Tail(const Argument& argument, std::size_t from) {
  // from may equal the length of the text, as for "--output=": the value is then empty, and Apply
  // decides whether that is allowed.
  return {argument.text.substr(from), std::filesystem::path(argument.path.native().substr(from))};
}

// "--name" or "--name=value", at arguments[i].
void ApplyLong(Options& options, const std::vector<Argument>& arguments, std::size_t& i) {
  const Argument& argument = arguments[i];
  const std::string& text = argument.text;
  const std::size_t equals = text.find('=');
  // The name lies between the two dashes and the first "=". In "--output=a=b" that is at 8, so 8 -
  // 2 = 6 characters give "output", and the value is "a=b".
  const std::string name = text.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
  const Option* option = OptionNamed(name);
  if (!option) {
    // Whatever follows an "=", the name is what is wrong.
    if (const Option* nearest = NearestOption(name))
      throw UsageError("no option --" + name + "; did you mean " + Dashed(*nearest) + "?");
    throw UsageError("no option --" + name + std::string(kTryHelp));
  }
  if (option->TakesValue()) {
    Apply(options, *option,
          equals == std::string::npos ? ValueAfter(arguments, i, *option) : Tail(argument, equals + 1));
  } else if (equals != std::string::npos) {
    throw UsageError(Dashed(*option) + " takes no value" + std::string(kTryHelp));
  } else {
    Apply(options, *option, argument);
  }
}

// Letters, which may be grouped ("-qj4"), an option with a value taking the rest of the
// argument or else the next one.
void ApplyLetters(Options& options, const std::vector<Argument>& arguments, std::size_t& i) {
  const Argument& argument = arguments[i];
  const std::string& text = argument.text;
  // Letters start after the dash. In "-qj4", k = 1 applies q, and k = 2 finds j, whose value "4"
  // is the tail from 3.
  for (std::size_t k = 1; k < text.size(); ++k) {
    const Option* option = OptionLettered(text[k]);
    if (!option) throw UsageError("no option -" + std::string(1, text[k]) + std::string(kTryHelp));
    if (!option->TakesValue()) {
      Apply(options, *option, argument);
    } else {
      Apply(options, *option,
            k + 1 < text.size() ? Tail(argument, k + 1) : ValueAfter(arguments, i, *option));
      // The rest of the argument, if any, was the value: going on would read its characters as
      // letters.
      return;
    }
  }
}

}  // namespace

Options ParseCommandLine(const std::vector<Argument>& arguments) {
  Options options;
  std::vector<const Argument*> operands;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& text = arguments[i].text;
    // The order of these tests matters. A lone "-" is an operand, though it starts with a dash,
    // and "--" must be caught before the prefix test, which it would also pass, reaching ApplyLong
    // with an empty name.
    if (options_ended || text == "-" || text.empty() || text[0] != '-')
      operands.push_back(&arguments[i]);
    else if (text == "--")
      options_ended = true;
    else if (text.rfind("--", 0) == 0)
      ApplyLong(options, arguments, i);
    else
      ApplyLetters(options, arguments, i);
  }
  // Help and version need no INPUT, so they return before the operands are counted. A wrong option
  // has thrown by now, even beside --help.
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
