/*
 * Turns the arguments into one run and its exit status. Help and version are answered before any
 * file is opened; otherwise the input's first bytes decide whether it passes as a workbook or as a
 * table of text. What can be refused from the options and the kind of file is refused before the
 * output is opened, and the output is committed only after the whole pass has succeeded. A failure
 * caught here becomes one message on standard error and status 2.
 */
#include "cli/program.h"

#include <memory>
#include <string>

#include "calc/errors.h"
#include "cli/file_pass.h"
#include "cli/files.h"
#include "cli/input_source.h"
#include "cli/option_table.h"
#include "cli/platform_codec.h"
#include "cli/progress_line.h"
#include "cli/workbook_run.h"
#include "cli/zlib_compression.h"
#include "tables/columns.h"
#include "tables/file_kind.h"
#include "tables/file_refusal.h"
#include "tables/table_error.h"

namespace cli {

namespace {

constexpr int kNoReport = 0;
constexpr int kSomeReports = 1;
constexpr int kFailed = 2;

// Enough of a file to tell a workbook, a compound file and text apart.
constexpr std::size_t kHeadBytes = 512;

void Say(const std::string& message) { WriteStandardError("quenlor-batch: " + message + "\n"); }

}  // namespace

int BatchMain(const std::vector<Argument>& arguments) {
  Options options;
  try {
    options = ParseCommandLine(arguments);
  } catch (const UsageError& error) {
    Say(error.what());
    return kFailed;
  }
  // Closed, its number would go to the first file opened, the input, which would then be taken
  // for it.
  const bool runs = options.action == Options::Action::kRun;
  if ((!runs || !options.output) && !StandardOutputIsOpen()) {
    // The letter comes from the option table, so the message names what the parser accepts.
    Say(runs ? "standard output is closed; name a file for the result with -" +
                   std::string(1, OptionOf(OptionKey::kOutput).letter)
             : std::string("standard output is closed"));
    return kFailed;
  }
  try {
    if (options.action == Options::Action::kHelp) {
      WriteStandardOutput(HelpText());
      return kNoReport;
    }
    if (options.action == Options::Action::kVersion) {
      WriteStandardOutput(VersionText());
      return kNoReport;
    }
  } catch (const IoError& error) {
    Say(error.what());
    return kFailed;
  }

  const std::string input_name = options.ReadsStandardInput() ? "standard input" : options.input.text;
  PassCounts result;
  try {
    const std::unique_ptr<InputFile> opened = InputFile::Open(options.input);
    // What the file is, from its first bytes, whatever its name.
    PrefixedInput input(ReadHead(*opened, kHeadBytes), *opened);
    const tables::FileKind kind = tables::KindOfFile(input.Head());
    if (kind == tables::FileKind::kCompoundFile)
      throw tables::TableError(tables::RefusalOfCompoundFile(tables::KindOfCompoundFile(*SourceOf(input))));
    const bool workbook = kind == tables::FileKind::kZip;
    try {
      // Checked only now because it depends on the kind of file; caught here so that the message
      // goes out as it is, without passing through FailureMessage below.
      CheckWorkbookOptions(options, workbook);
    } catch (const UsageError& error) {
      Say(error.what());
      return kFailed;
    }
    if (workbook && !options.output && StandardOutputIsTerminal()) {
      Say(input_name +
          ": the result of a workbook is a workbook, which is not written to a terminal: name it with -" +
          std::string(1, OptionOf(OptionKey::kOutput).letter) +
          " (FILE.xlsx, or FILE.csv for a table of text)");
      return kFailed;
    }
    // Null for a table of text, which is read through input itself; the branch that uses source
    // tests the same flag.
    const std::unique_ptr<tables::ByteSource> source = workbook ? SourceOf(input) : nullptr;
    const std::unique_ptr<OutputFile> output =
        options.output ? CreateOutputFile(*options.output, input.Id()) : OpenStandardOutput(input.Id());
    ProgressLine progress(!options.quiet && StandardErrorIsTerminal(), input.Size());
    const auto update = [&](const PassProgress& done) { progress.Update(done); };
    try {
      if (workbook) {
        result = PassWorkbook(
            *source, *output, options, PlatformCodecs(), ZlibCompression(),
            [&](std::uint64_t sheet_bytes) { progress.SetTableBytes(sheet_bytes); }, update);
      } else {
        result = PassTable(input, *output, options, PlatformCodecs(), update);
      }
      // An exception in the pass skips this.
      output->Commit();
    } catch (...) {
      progress.Clear();
      throw;
    }
  } catch (const IoError& error) {
    // An IoError's own text is the whole message; other failures are worded together with the
    // input's name.
    Say(error.what());
    return kFailed;
  } catch (...) {
    Say(tables::FailureMessage(input_name, std::current_exception()));
    return kFailed;
  }
  // The progress line is already wiped, its destructor having run at the end of the try block.
  // With 3 of 100 rows reporting, the message gives both numbers and the status is 1; quiet drops
  // the message but not the status.
  if (result.rows_with_reports == 0) return kNoReport;
  if (!options.quiet) {
    Say(std::to_string(result.rows_with_reports) + " of " + std::to_string(result.rows) +
        " rows reported errors; their reports are in the column " + calc::ToUtf8(tables::kReportsHeading));
  }
  return kSomeReports;
}

}  // namespace cli
