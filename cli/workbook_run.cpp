/*
 * Runs a workbook from its byte source to the output file, through one WorkbookPass on the calling
 * thread or through RunInParallel with several workers. Both routes take their choices from
 * ChoicesOf and report the sheet's size before the first row is taken. In parallel, one
 * WorkbookIntake supplies rows through SheetSupply, and a sink takes the finished pieces: FileSink
 * for a table of text, SheetSink into a WorkbookResult for a workbook. PassWorkbook does not call
 * CheckWorkbookOptions, so a caller that wants contradictory names refused has to call it first.
 */
#include "cli/workbook_run.h"

#include <mutex>
#include <thread>

#include "calc/unicode_text.h"
#include "cli/file_pass.h"
#include "cli/option_table.h"
#include "tables/sheet_row_writer.h"
#include "tables/workbook_pass.h"

namespace cli {

namespace {

// Lets code that writes to a ByteSink write to the output file. It holds a reference only, so the
// file must outlive it.
class OutputSink final : public tables::ByteSink {
 public:
  explicit OutputSink(OutputFile& output) : output_(output) {}
  void Write(std::string_view bytes) override { output_.Write(bytes); }

 private:
  OutputFile& output_;
};

tables::WorkbookChoices ChoicesOf(const Options& options) {
  tables::WorkbookChoices choices;
  if (options.sheet) choices.sheet = calc::FromUtf8(*options.sheet);
  choices.as_text = WorkbookResultIsText(options);
  choices.text_format = FormatChoicesOf(options);
  return choices;
}

PassCounts PassOnOneThread(tables::ByteSource& source, OutputFile& output, const Options& options,
                           const tables::CodecFactory& codecs, const tables::Compression& compression,
                           const SizeReport& sized, const ProgressReport& progress) {
  OutputSink sink(output);
  tables::WorkbookPass pass(source, ChoicesOf(options), compression, codecs, sink);
  if (sized) sized(pass.Intake().SheetBytes());
  // Progress is told after each step that returned true; the step that returns false ends the loop
  // without a report. The pass has one row count, which fills both row figures.
  while (pass.Step())
    if (progress) progress({pass.Rows(), pass.Rows(), pass.Intake().BytesRead()});
  return {pass.Rows(), pass.RowsWithReports()};
}

// The sheet's rows, read on the reading thread.
class SheetSupply final : public RowSupply {
 public:
  explicit SheetSupply(tables::WorkbookIntake& intake) : intake_(intake) {}
  bool Next(tables::RowPiece& piece) override {
    // Rows are taken before the lock, so ReadSoFar on another thread never waits for the reading
    // itself. The mutex guards only the two counts, not intake_, so Next must not run on two
    // threads at once.
    const bool more = intake_.TakeRows(piece);
    std::lock_guard lock(mutex_);
    // Records before piece.first are left out of the count: 500 records with first at 20 add 480.
    if (more) rows_ += piece.batch.records.size() - piece.first;
    // Also updated when no rows are left, so the last figure includes what was read to find the
    // end.
    bytes_ = intake_.BytesRead();
    return more;
  }
  void ReadSoFar(std::uint64_t& rows, std::uint64_t& bytes) const override {
    std::lock_guard lock(mutex_);
    rows = rows_;
    bytes = bytes_;
  }

 private:
  tables::WorkbookIntake& intake_;
  mutable std::mutex mutex_;
  std::uint64_t rows_ = 0;
  std::uint64_t bytes_ = 0;
};

class SheetSink final : public PieceSink {
 public:
  explicit SheetSink(tables::WorkbookResult& result) : result_(result) {}
  void Write(const tables::PieceOutput& piece) override { result_.Rows(piece); }

 private:
  tables::WorkbookResult& result_;
};

PassCounts PassInParallel(tables::ByteSource& source, OutputFile& output, const Options& options,
                          unsigned workers, const tables::CodecFactory& codecs,
                          const tables::Compression& compression, const SizeReport& sized,
                          const ProgressReport& progress) {
  const tables::WorkbookChoices choices = ChoicesOf(options);
  tables::WorkbookIntake intake(source, compression, choices.sheet, choices.text_format, codecs);
  if (sized) sized(intake.SheetBytes());
  const tables::TableOpening& opening = intake.Opening();
  SheetSupply supply(intake);
  if (choices.as_text) {
    // Must precede RunInParallel, whose pieces follow it in the same file.
    output.Write(opening.result_start);
    FileSink sink(output);
    return RunInParallel(
        supply,
        [&] {
          return std::make_unique<tables::TableWriter>(opening.plan, opening.read_with, opening.format,
                                                       codecs);
        },
        workers, sink, progress);
  }
  // The order of these locals matters: result writes through bytes, and sink refers to result. The
  // factory below captures by reference too, so it must not be called once this function has
  // returned.
  OutputSink bytes(output);
  tables::WorkbookResult result(intake, compression, bytes);
  SheetSink sink(result);
  const PassCounts counts = RunInParallel(
      supply,
      [&] {
        // The style index comes from result, which therefore exists before any worker does. Each
        // writer gets a deflater of its own, since a deflate stream holds state that two threads
        // cannot share.
        return std::make_unique<tables::SheetRowWriter>(opening.plan, result.MarkedStyleIndex(),
                                                        compression.deflater());
      },
      workers, sink, progress);
  // Only after all pieces are in. An exception from RunInParallel skips it.
  result.Finish();
  return counts;
}

// The end must be given in lower case, as only text is folded: "Report.CSV" matches ".csv", but
// nothing would match ".CSV".
bool EndsWithInAnyCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  text = text.substr(text.size() - end.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

bool NamesWorkbook(const Argument& output) {
  return EndsWithInAnyCase(output.text, ".xlsx") || EndsWithInAnyCase(output.text, ".xlsm");
}

}  // namespace

bool NamesTableOfText(const Argument& output) {
  return EndsWithInAnyCase(output.text, ".csv") || EndsWithInAnyCase(output.text, ".tsv") ||
         EndsWithInAnyCase(output.text, ".txt");
}

// The name does not outweigh the options: "out.xlsx" with an output encoding still counts as text
// here, and CheckWorkbookOptions refuses that pair.
bool WorkbookResultIsText(const Options& options) {
  return (options.output && NamesTableOfText(*options.output)) || options.output_encoding ||
         options.output_format || options.line_ends || options.bom;
}

void CheckWorkbookOptions(const Options& options, bool input_is_workbook) {
  if (!input_is_workbook) {
    if (options.output && NamesWorkbook(*options.output))
      throw UsageError(options.output->text +
                       ": a table of text gives a table of text, not a workbook: name the "
                       "result .csv (a spreadsheet opens it), or run the workbook itself");
    if (options.sheet)
      throw UsageError("--" + std::string(OptionOf(OptionKey::kSheet).name) +
                       " chooses a sheet of a workbook, and " + options.input.text + " is a table of text");
    return;
  }
  // A name with neither kind of ending, such as "out.dat", passes: the options alone then decide
  // between text and workbook.
  if (WorkbookResultIsText(options) && options.output && NamesWorkbook(*options.output))
    throw UsageError(options.output->text +
                     ": the options of a table of text's form give a table of text, not a "
                     "workbook: name the result .csv, or leave those options out");
}

PassCounts PassWorkbook(tables::ByteSource& source, OutputFile& output, const Options& options,
                        const tables::CodecFactory& codecs, const tables::Compression& compression,
                        const SizeReport& sized, const ProgressReport& progress) {
  // Zero jobs means as many as the hardware runs at once. hardware_concurrency may itself return 0
  // when it cannot tell, and the max turns that into one worker.
  const unsigned workers =
      options.jobs != 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  if (workers == 1) return PassOnOneThread(source, output, options, codecs, compression, sized, progress);
  return PassInParallel(source, output, options, workers, codecs, compression, sized, progress);
}

}  // namespace cli
