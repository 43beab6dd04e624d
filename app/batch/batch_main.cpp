/*
 * Turns one command line into one run and an exit status: 0 for help, version or a table without
 * reports, 1 when some rows reported errors, 2 when the run failed. Help and version return before
 * a table is opened. Otherwise the input and output are opened, RunTable fills the output, and
 * Commit follows only if nothing was thrown. Messages go to standard error, apart from a result on
 * standard output.
 */
#include "app/batch/batch_main.h"

#include <memory>
#include <new>
#include <string>

#include "app/batch/files.h"
#include "app/batch/platform_codec.h"
#include "app/batch/progress_line.h"
#include "app/batch/table_run.h"
#include "ui/batch/table_error.h"

namespace batch_program {

namespace {

constexpr int kNoReport = 0;
constexpr int kSomeReports = 1;
constexpr int kFailed = 2;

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
  RunResult result;
  try {
    const std::unique_ptr<InputFile> input = InputFile::Open(options.input);
    // The input comes first because both ways of opening the output take its Id().
    const std::unique_ptr<OutputFile> output =
        options.output ? CreateOutputFile(*options.output, input->Id()) : OpenStandardOutput(input->Id());
    ProgressLine progress(!options.quiet && StandardErrorIsTerminal(), input->Size());
    try {
      result = RunTable(*input, *output, options, PlatformCodecs(), progress);
      output->Commit();
    } catch (...) {
      // Cleared here, before a handler below prints its message.
      progress.Clear();
      throw;
    }
  } catch (const ui::batch::TableError& error) {
    Say(ui::batch::PlacedMessage(input_name, error));
    return kFailed;
  } catch (const IoError& error) {
    Say(error.what());
    return kFailed;
  } catch (const std::bad_alloc&) {
    Say(input_name + ": not enough memory");
    return kFailed;
  }
  if (result.rows_with_reports == 0) return kNoReport;
  // Quiet drops the message, not the status: 3 rows with reports out of 100 still return 1.
  if (!options.quiet) {
    Say(std::to_string(result.rows_with_reports) + " of " + std::to_string(result.rows) +
        " rows reported errors; their reports are in the column 错误信息");
  }
  return kSomeReports;
}

}  // namespace batch_program
