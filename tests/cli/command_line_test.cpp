// The command line read into the program's options: letters alone and grouped, values attached
// or in the next argument, the end of the options, every named value, and each line that is
// refused with the message it gets.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/option_table.h"
#include "tables/table_format.h"

namespace {

using cli::Argument;
using cli::Options;
using tables::Delimiter;
using tables::Encoding;
using tables::LineEnd;

// The test's own labels, independent of the names the program reads, so that a value read as
// another one shows.
const char* Label(Encoding encoding) {
  // There is no default case, so a compiler that checks enum switches can point out a new encoding
  // without a label. The same holds for the two overloads below.
  switch (encoding) {
    case Encoding::kUtf8:
      return "utf8";
    case Encoding::kUtf16Le:
      return "utf16le";
    case Encoding::kUtf16Be:
      return "utf16be";
    case Encoding::kGb18030:
      return "gb18030";
    case Encoding::kGbk:
      return "gbk";
  }
  // Reached only by a value that no case names. LineCases builds row names from these labels, and
  // gtest accepts only letters, digits and underscores there, so a "?" in a row name would stop
  // the run.
  return "?";
}
const char* Label(Delimiter delimiter) {
  switch (delimiter) {
    case Delimiter::kComma:
      return "comma";
    case Delimiter::kTab:
      return "tab";
    case Delimiter::kSemicolon:
      return "semicolon";
  }
  return "?";
}
const char* Label(LineEnd line_end) {
  switch (line_end) {
    case LineEnd::kCrLf:
      return "crlf";
    case LineEnd::kLf:
      return "lf";
    case LineEnd::kCr:
      return "cr";
  }
  return "?";
}

// The Label overloads must stay declared above this template. Their argument types come from
// outside this unnamed namespace, so argument-dependent lookup at instantiation would not find an
// overload added further down.
template <typename Value>
void Describe(std::string& out, const char* what, const std::optional<Value>& value) {
  if (value) out += std::string(" ") + what + "=" + Label(*value);
}

// What the options say, the defaults left out: "input=a.csv output=b.csv jobs=4 quiet".
std::string Describe(const Options& options) {
  // Parts are appended in a fixed order, whatever the order on the command line, so a row's
  // expected text must follow the order here: input, output, jobs, quiet, then the encodings and
  // formats, the bom and the line ends.
  std::string out;
  // For help and version the input is left out even if one was given, so a line with --help and
  // two inputs is described as just "help". Other options still show, as in "help quiet".
  if (options.action == Options::Action::kHelp) out += " help";
  if (options.action == Options::Action::kVersion) out += " version";
  if (options.action == Options::Action::kRun) {
    out += " input=" + options.input.text;
    if (options.input.path != std::filesystem::path(options.input.text)) out += " (its path differs)";
  }
  if (options.output) {
    out += " output=" + options.output->text;
    // A value cut from its argument is cut at the same place in the platform's form.
    if (options.output->path != std::filesystem::path(options.output->text)) out += " (its path differs)";
  }
  // A count of 0 means that no --jobs was given. It cannot hide a value from the line, since the
  // rows expect "-j0" to be refused.
  if (options.jobs != 0) out += " jobs=" + std::to_string(options.jobs);
  if (options.quiet) out += " quiet";
  Describe(out, "in-encoding", options.input_encoding);
  Describe(out, "in-format", options.input_format);
  Describe(out, "out-encoding", options.output_encoding);
  Describe(out, "out-format", options.output_format);
  // The setting has three states: unset prints nothing, true prints "bom" and false prints
  // "no-bom". A plain bool could not tell --no-bom from a line that names neither.
  if (options.bom) out += *options.bom ? " bom" : " no-bom";
  Describe(out, "line-ends", options.line_ends);
  // Every part starts with a space, so the first character is cut off. The empty case needs its
  // own branch, because substr(1) on an empty string throws std::out_of_range.
  return out.empty() ? out : out.substr(1);
}

// One command line and its expected outcome. Gives and Refused each fill just one of the last two
// fields, and the test takes an empty error to mean that the line must be accepted. The name
// becomes part of the gtest name, so it must be unique among all rows, including those built in
// loops.
struct LineCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string gives;  // Describe of the options
  std::string error;  // the UsageError's message instead
};

// gtest prints a parameter through this operator, so a failing row is shown by its name and not as
// a dump of its bytes.
std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.name; }

LineCase Gives(std::string name, std::vector<std::string> arguments, std::string gives) {
  return {std::move(name), std::move(arguments), std::move(gives), {}};
}
LineCase Refused(std::string name, std::vector<std::string> arguments, std::string error) {
  return {std::move(name), std::move(arguments), {}, std::move(error)};
}

// Ends the expected messages for a missing or second input, for an unknown name with no near match
// and for a switch given a value. Messages about a missing or bad value, and those with a "did you
// mean", end without it.
const std::string kTryHelp = "; see quenlor-batch --help";

// Joins names in the order given, as the refusal messages list them: "a" and "b" become "a, b".
std::string Names(const std::vector<std::string_view>& names) {
  std::string joined;
  for (std::string_view name : names) joined += (joined.empty() ? "" : ", ") + std::string(name);
  return joined;
}

std::vector<LineCase> LineCases() {
  // These rows fix how an argument is split. In "-qj4" the switch q is followed by j, which takes
  // the rest, 4, as its value; in "-oq" the o takes "q", so quiet stays off. "-quiet" is read
  // letter by letter and fails at u. "--output=x=y.csv" is cut at the first equals sign only. An
  // option that needs a value takes the next argument even if it looks like an option, so "-o -q"
  // names a file "-q".
  std::vector<LineCase> cases = {
      Gives("input_alone", {"a.csv"}, "input=a.csv"),
      Gives("standard_input", {"-"}, "input=-"),
      Gives("grouped_letters", {"-qj4", "a.csv"}, "input=a.csv jobs=4 quiet"),
      Gives("grouped_value_next", {"-qj", "4", "a.csv"}, "input=a.csv jobs=4 quiet"),
      Gives("grouped_output_attached", {"-qoout.csv", "a.csv"}, "input=a.csv output=out.csv quiet"),
      Gives("letter_value_next", {"-j", "4", "a.csv"}, "input=a.csv jobs=4"),
      Gives("long_value_next", {"--jobs", "4", "a.csv"}, "input=a.csv jobs=4"),
      Gives("long_value_attached", {"--jobs=4", "a.csv"}, "input=a.csv jobs=4"),
      Gives("output_attached", {"-oout.csv", "a.csv"}, "input=a.csv output=out.csv"),
      Gives("output_next", {"a.csv", "-o", "out.csv"}, "input=a.csv output=out.csv"),
      Gives("output_long_attached", {"--output=out.csv", "a.csv"}, "input=a.csv output=out.csv"),
      Gives("output_long_next", {"--output", "out.csv", "a.csv"}, "input=a.csv output=out.csv"),
      Gives("value_with_equals", {"--output=x=y.csv", "a.csv"}, "input=a.csv output=x=y.csv"),
      Gives("value_like_an_option", {"-o", "-q", "a.csv"}, "input=a.csv output=-q"),
      Gives("value_like_an_end", {"--output", "--", "a.csv"}, "input=a.csv output=--"),
      Gives("letter_takes_the_rest", {"-oq", "a.csv"}, "input=a.csv output=q"),
      Gives("end_then_dashed_name", {"--", "-name"}, "input=-name"),
      Gives("end_then_option_name", {"--", "--quiet"}, "input=--quiet"),
      Gives("end_after_input", {"a.csv", "--"}, "input=a.csv"),
      Gives("last_of_twice_wins", {"-j2", "-j3", "a.csv"}, "input=a.csv jobs=3"),
      Gives("bom", {"--bom", "a.csv"}, "input=a.csv bom"),
      Gives("no_bom_after_bom", {"--bom", "--no-bom", "a.csv"}, "input=a.csv no-bom"),
      Gives("bom_after_no_bom", {"--no-bom", "--bom", "a.csv"}, "input=a.csv bom"),
      Gives("quiet_long", {"--quiet", "a.csv"}, "input=a.csv quiet"),
      Gives("jobs_least", {"-j1", "a.csv"}, "input=a.csv jobs=1"),
      Gives("jobs_most", {"-j1024", "a.csv"}, "input=a.csv jobs=1024"),
      Gives("help_letter", {"-h"}, "help"),
      Gives("help_needs_no_input", {"--help", "a.csv", "b.csv"}, "help"),
      Gives("help_grouped", {"-qh"}, "help quiet"),
      Gives("version", {"--version"}, "version"),
      Gives("encoding_any_case", {"--input-encoding=UTF8", "a.csv"}, "input=a.csv in-encoding=utf8"),
      Gives("encoding_alias", {"--output-encoding=cp936", "a.csv"}, "input=a.csv out-encoding=gbk"),
      Gives("format_any_case", {"--input-format=TSV", "a.csv"}, "input=a.csv in-format=tab"),
      Gives("line_end_any_case", {"--line-ends=CrLf", "a.csv"}, "input=a.csv line-ends=crlf"),

      Refused("no_input", {}, "no table to read: name INPUT, or - for standard input" + kTryHelp),
      Refused("options_alone", {"-q", "-j2"},
              "no table to read: name INPUT, or - for standard input" + kTryHelp),
      Refused("two_inputs", {"a.csv", "b.csv"},
              "one table at a time: \"b.csv\" is a second INPUT" + kTryHelp),
      Refused("standard_input_twice", {"-", "-"}, "one table at a time: \"-\" is a second INPUT" + kTryHelp),
      Refused("option_after_end_is_input", {"a.csv", "--", "--help"},
              "one table at a time: \"--help\" is a second INPUT" + kTryHelp),
      Refused("unknown_long", {"--nosuch", "a.csv"}, "no option --nosuch" + kTryHelp),
      Refused("unknown_long_with_value", {"--nosuch=1", "a.csv"}, "no option --nosuch" + kTryHelp),
      Refused("no_abbreviation", {"--out=b.csv", "a.csv"}, "no option --out; did you mean --output?"),
      Refused("long_names_have_case", {"--Quiet", "a.csv"}, "no option --Quiet; did you mean --quiet?"),
      // A name near one that is: the nearest offered, whatever value is attached.
      Refused("near_a_switch_with_value", {"--quite=1", "a.csv"}, "no option --quite; did you mean --quiet?"),
      Refused("near_a_switch_in_capitals_with_value", {"--BOM=1", "a.csv"},
              "no option --BOM; did you mean --bom?"),
      Refused("letters_swapped", {"--otuput=b.csv", "a.csv"}, "no option --otuput; did you mean --output?"),
      Refused("letter_missing", {"--input-encodng=utf8", "a.csv"},
              "no option --input-encodng; did you mean --input-encoding?"),
      Refused("letter_extra", {"--jobss", "4", "a.csv"}, "no option --jobss; did you mean --jobs?"),
      Refused("begins_a_name", {"--line=lf", "a.csv"}, "no option --line; did you mean --line-ends?"),
      Refused("begins_with_a_name", {"--quietly", "a.csv"}, "no option --quietly; did you mean --quiet?"),
      Refused("near_the_nearest_of_two", {"--output-fromat=tsv", "a.csv"},
              "no option --output-fromat; did you mean --output-format?"),
      Refused("far_from_every_name", {"--colour", "a.csv"}, "no option --colour" + kTryHelp),
      Refused("no_name", {"--=x", "a.csv"}, "no option --" + kTryHelp),
      Refused("unknown_letter", {"-x", "a.csv"}, "no option -x" + kTryHelp),
      Refused("unknown_letter_grouped", {"-qx", "a.csv"}, "no option -x" + kTryHelp),
      Refused("long_name_as_letters", {"-quiet", "a.csv"}, "no option -u" + kTryHelp),
      Refused("unknown_after_help", {"--help", "--nosuch"}, "no option --nosuch" + kTryHelp),
      Refused("switch_with_value", {"--quiet=1", "a.csv"}, "--quiet takes no value" + kTryHelp),
      Refused("switch_with_empty_value", {"--bom=", "a.csv"}, "--bom takes no value" + kTryHelp),
      Refused("help_with_value", {"--help=all"}, "--help takes no value" + kTryHelp),
      Refused("output_without_value", {"-o"}, "--output needs a value"),
      Refused("jobs_without_value", {"a.csv", "--jobs"}, "--jobs needs a value"),
      Refused("grouped_without_value", {"a.csv", "-qj"}, "--jobs needs a value"),
      Refused("line_ends_without_value", {"a.csv", "--line-ends"}, "--line-ends needs a value"),
      Refused("output_empty_attached", {"--output=", "a.csv"}, "--output: the file name is empty"),
      Refused("output_empty_next", {"-o", "", "a.csv"}, "--output: the file name is empty"),
      Refused("jobs_none", {"-j0", "a.csv"}, "--jobs: \"0\" is not a number of threads from 1 to 1024"),
      Refused("jobs_too_many", {"-j1025", "a.csv"},
              "--jobs: \"1025\" is not a number of threads from 1 to 1024"),
      Refused("jobs_negative", {"--jobs=-1", "a.csv"},
              "--jobs: \"-1\" is not a number of threads from 1 to 1024"),
      Refused("jobs_signed", {"--jobs=+4", "a.csv"},
              "--jobs: \"+4\" is not a number of threads from 1 to 1024"),
      Refused("jobs_trailing", {"-j4x", "a.csv"}, "--jobs: \"4x\" is not a number of threads from 1 to 1024"),
      Refused("jobs_empty", {"--jobs=", "a.csv"}, "--jobs: \"\" is not a number of threads from 1 to 1024"),
      Refused("jobs_overflow", {"-j99999999999999999999", "a.csv"},
              "--jobs: \"99999999999999999999\" is not a number of threads from 1 to 1024"),
  };

  // Every name of every encoding, format and line end, read back as what it names.
  for (Encoding encoding :
       {Encoding::kUtf8, Encoding::kUtf16Le, Encoding::kUtf16Be, Encoding::kGb18030, Encoding::kGbk}) {
    // The name typed on the line comes from the tables code, but the expected text comes from
    // Label. If the name of kUtf16Le were read as kUtf16Be, the row would get "utf16be" where it
    // expects "utf16le".
    const std::string name(tables::EncodingName(encoding));
    // The input option gets its value attached and stands before the file; the output option below
    // gets it in the next argument, after the file. Together the two rows cover both forms for
    // each encoding.
    cases.push_back(Gives(std::string("input_encoding_") + Label(encoding),
                          {"--input-encoding=" + name, "a.csv"},
                          std::string("input=a.csv in-encoding=") + Label(encoding)));
    cases.push_back(Gives(std::string("output_encoding_") + Label(encoding),
                          {"a.csv", "--output-encoding", name},
                          std::string("input=a.csv out-encoding=") + Label(encoding)));
  }
  for (Delimiter delimiter : {Delimiter::kComma, Delimiter::kTab, Delimiter::kSemicolon}) {
    const std::string name(tables::DelimiterName(delimiter));
    cases.push_back(Gives(std::string("input_format_") + Label(delimiter),
                          {"--input-format=" + name, "a.csv"},
                          std::string("input=a.csv in-format=") + Label(delimiter)));
    cases.push_back(Gives(std::string("output_format_") + Label(delimiter),
                          {"a.csv", "--output-format", name},
                          std::string("input=a.csv out-format=") + Label(delimiter)));
  }
  // Line ends have a single option, so each value gets one row, in the attached form.
  for (LineEnd line_end : {LineEnd::kCrLf, LineEnd::kLf, LineEnd::kCr}) {
    cases.push_back(Gives(std::string("line_ends_") + Label(line_end),
                          {"--line-ends=" + std::string(tables::LineEndName(line_end)), "a.csv"},
                          std::string("input=a.csv line-ends=") + Label(line_end)));
  }

  // The refusal messages list every accepted choice, so the order here must match the order in
  // which the program prints them. A new encoding, format or line end has to be added both to its
  // loop above and to its list here.
  const std::string encodings =
      Names({tables::EncodingName(Encoding::kUtf8), tables::EncodingName(Encoding::kUtf16Le),
             tables::EncodingName(Encoding::kUtf16Be), tables::EncodingName(Encoding::kGb18030),
             tables::EncodingName(Encoding::kGbk)});
  const std::string formats =
      Names({tables::DelimiterName(Delimiter::kComma), tables::DelimiterName(Delimiter::kTab),
             tables::DelimiterName(Delimiter::kSemicolon)});
  const std::string line_ends = Names({tables::LineEndName(LineEnd::kCrLf), tables::LineEndName(LineEnd::kLf),
                                       tables::LineEndName(LineEnd::kCr)});
  cases.push_back(Refused("input_encoding_unknown", {"--input-encoding=latin1", "a.csv"},
                          "--input-encoding: no encoding \"latin1\" (" + encodings + ")"));
  cases.push_back(Refused("output_encoding_unknown", {"a.csv", "--output-encoding", "utf-32"},
                          "--output-encoding: no encoding \"utf-32\" (" + encodings + ")"));
  cases.push_back(Refused("input_format_unknown", {"--input-format=xls", "a.csv"},
                          "--input-format: no format \"xls\" (" + formats + ")"));
  // An empty attached value counts as a value: it is looked up and refused as an unknown name, not
  // reported as a missing one.
  cases.push_back(Refused("output_format_unknown", {"--output-format=", "a.csv"},
                          "--output-format: no format \"\" (" + formats + ")"));
  // "crlf2" begins with an accepted name, so this row shows that the whole text has to match.
  cases.push_back(Refused("line_ends_unknown", {"--line-ends=crlf2", "a.csv"},
                          "--line-ends: \"crlf2\" is none of " + line_ends));
  return cases;
}

// Builds the path from the same text, which lets Describe compare the two afterwards. For
// "-oout.csv" the parser must cut both forms down to "out.csv", or the description gains "(its
// path differs)".
std::vector<Argument> Arguments(const std::vector<std::string>& texts) {
  std::vector<Argument> arguments;
  for (const std::string& text : texts) arguments.push_back({text, std::filesystem::path(text)});
  return arguments;
}

class CommandLine : public ::testing::TestWithParam<LineCase> {};

// Both outcomes are checked on every row. A line that is accepted must have an empty expected
// error, and a line that is refused must carry exactly the expected message.
TEST_P(CommandLine, GivesItsOptionsOrItsMessage) {
  const LineCase& c = GetParam();
  try {
    const Options options = cli::ParseCommandLine(Arguments(c.arguments));
    // Fails when a line that should be refused is accepted, and shows what it was read as.
    EXPECT_EQ(c.error, "") << "read as: " << Describe(options);
    EXPECT_EQ(c.gives, Describe(options));
  } catch (const cli::UsageError& error) {
    // For a row made by Gives the expected error is empty, so an unexpected refusal fails here and
    // prints its message.
    EXPECT_EQ(c.error, error.what());
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, CommandLine, ::testing::ValuesIn(LineCases()),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// Each name of the table mistyped once (a letter dropped, doubled, or swapped with the next) is
// offered as itself.
TEST(CommandLine, OffersEachNameForItsSlips) {
  // Options are taken from the program's own table, so a new one is tested without a change here.
  // It also means that a new name must not lie so close to an existing one that a single slip of
  // either leads to the other.
  for (const cli::Option& option : cli::OptionTable()) {
    const std::string name(option.name);
    std::vector<std::string> slips;
    for (std::size_t i = 0; i < name.size(); ++i) {
      // For "bom" at i = 0 this drops a letter to give "om", the next line doubles it to give
      // "bbom", and the swap below gives "obm".
      slips.push_back(name.substr(0, i) + name.substr(i + 1));
      slips.push_back(name.substr(0, i + 1) + name.substr(i));
      // The last letter has no next one to swap with. Swapping two equal letters would give back
      // the correct name, which is no slip.
      if (i + 1 < name.size() && name[i] != name[i + 1]) {
        std::string swapped = name;
        std::swap(swapped[i], swapped[i + 1]);
        slips.push_back(swapped);
      }
    }
    for (const std::string& slip : slips) {
      SCOPED_TRACE("--" + slip);
      try {
        // The attached "=x" keeps the slip from taking "a" as its value, so "a" remains the input.
        // For a switch it also checks that the name is judged before the value, as the message
        // must be about the unknown name.
        cli::ParseCommandLine(Arguments({"--" + slip + "=x", "a"}));
        ADD_FAILURE() << "taken as an option";
      } catch (const cli::UsageError& error) {
        EXPECT_EQ("no option --" + slip + "; did you mean --" + name + "?", std::string(error.what()));
      }
    }
  }
}

// What --help offers as an option's values is what the option takes.
TEST(CommandLine, TakesEveryValueTheTableLists) {
  for (const cli::Option& option : cli::OptionTable()) {
    // Options without a list of values are skipped before the call, since there is nothing to call
    // for them.
    if (!option.values) continue;
    for (std::string_view value : option.values()) {
      SCOPED_TRACE("--" + std::string(option.name) + "=" + std::string(value));
      // Only acceptance is checked here. What each encoding, format and line end is read as is
      // checked by the rows of LineCases.
      EXPECT_NO_THROW(cli::ParseCommandLine(
          Arguments({"--" + std::string(option.name) + "=" + std::string(value), "a"})));
    }
  }
}

}  // namespace
