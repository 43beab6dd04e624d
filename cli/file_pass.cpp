/*
 * Takes one table from input to output, on the calling thread or through PassInParallel, as the
 * number of workers decides. Both ways get their choices from ReadChoicesOf and FormatChoicesOf,
 * so that the options mean the same in each. The loop on one thread writes but does not commit,
 * which is left to the caller.
 */
#include "cli/file_pass.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "tables/table_pass.h"

namespace cli {

namespace {

// The table read, run and written a piece at a time on this thread.
PassCounts PassOnOneThread(InputFile& input, OutputFile& output, const Options& options,
                           const tables::CodecFactory& codecs, const ProgressReport& progress) {
  tables::TablePass pass(ReadChoicesOf(options), FormatChoicesOf(options), codecs);
  std::vector<char> buffer(tables::kPieceBytes);
  std::string out;
  // A step that throws may already have appended rows to out: they are written before the
  // exception goes on.
  auto written = [&](auto&& step) {
    out.clear();
    try {
      step();
    } catch (...) {
      output.Write(out);
      throw;
    }
    output.Write(out);
    // The pass writes each row as soon as it has read it.
    if (progress) progress({pass.Rows(), pass.Rows(), pass.BytesRead()});
  };
  while (const std::size_t got = input.Read(buffer.data(), buffer.size()))
    written([&] { pass.Feed(std::string_view(buffer.data(), got), out); });
  // Finish runs once after the last piece, even for an empty input, where the loop never ran.
  written([&] { pass.Finish(out); });
  return {pass.Rows(), pass.RowsWithReports()};
}

}  // namespace

tables::ReadChoices ReadChoicesOf(const Options& options) {
  tables::ReadChoices read;
  read.encoding = options.input_encoding;
  read.delimiter = options.input_format;
  if (!options.ReadsStandardInput()) read.delimiter_hint = tables::DelimiterOfFileName(options.input.text);
  return read;
}

tables::FormatChoices FormatChoicesOf(const Options& options) {
  tables::FormatChoices chosen;
  chosen.encoding = options.output_encoding;
  chosen.bom = options.bom;
  chosen.delimiter = options.output_format;
  chosen.line_end = options.line_ends;
  return chosen;
}

PassCounts PassTable(InputFile& input, OutputFile& output, const Options& options,
                     const tables::CodecFactory& codecs, const ProgressReport& progress) {
  // hardware_concurrency may return 0 where it cannot tell; max makes that 1, which takes the way
  // on one thread.
  const unsigned workers =
      options.jobs != 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  if (workers == 1) return PassOnOneThread(input, output, options, codecs, progress);
  tables::TableIntake intake(ReadChoicesOf(options), FormatChoicesOf(options), codecs);
  return PassInParallel(input, intake, output, workers, codecs, progress);
}

}  // namespace cli
