#include "app/batch/table_run.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "ui/batch/columns.h"
#include "ui/batch/table_error.h"
#include "ui/batch/table_reader.h"
#include "ui/batch/table_writer.h"

namespace batch_program {

namespace {

using ui::batch::BatchOutput;
using ui::batch::ColumnPlan;
using ui::batch::Delimiter;
using ui::batch::Encoding;
using ui::batch::RecordBatch;
using ui::batch::TableError;
using ui::batch::TableWriter;
using ui::batch::WriteFormat;

// The table in pieces of about this many bytes: some thousands of rows, a few milliseconds of
// work each.
constexpr std::size_t kPieceBytes = 256 * 1024;

class TableSource {
 public:
  TableSource(InputFile& input, const ui::batch::ReadOptions& options, const ui::batch::CodecFactory& codecs)
      : input_(input), reader_(options, codecs), buffer_(kPieceBytes) {}

  // The records of the next pieces, one at least; false when the table has no more.
  bool Next(RecordBatch& batch) {
    batch.Clear();
    while (batch.records.empty()) {
      if (ended_) return false;
      const std::size_t got = input_.Read(buffer_.data(), buffer_.size());
      if (got == 0) {
        ended_ = true;
        reader_.Finish(batch);
      } else {
        bytes_read_ += got;
        reader_.Feed(std::string_view(buffer_.data(), got), batch);
      }
    }
    return true;
  }

  const ui::batch::TableReader& Reader() const { return reader_; }
  std::uint64_t BytesRead() const { return bytes_read_; }

 private:
  InputFile& input_;
  ui::batch::TableReader reader_;
  std::vector<char> buffer_;
  bool ended_ = false;
  std::atomic<std::uint64_t> bytes_read_{0};
};

WriteFormat FormatOf(const Options& options, const ui::batch::TableReader& reader, Delimiter read_with) {
  const Encoding read_in = reader.EncodingFound().value_or(Encoding::kUtf8);
  WriteFormat format;
  format.encoding = options.output_encoding.value_or(read_in);
  const bool utf16 = format.encoding == Encoding::kUtf16Le || format.encoding == Encoding::kUtf16Be;
  format.bom = options.bom.value_or(format.encoding == read_in ? reader.HadBom() : utf16);
  if (format.bom && ui::batch::IsLegacy(format.encoding))
    throw TableError("a result in " + std::string(ui::batch::EncodingName(format.encoding)) +
                     " has no byte-order mark: --bom is for UTF-8 and UTF-16");
  format.delimiter = options.output_format.value_or(read_with);
  format.line_end = options.line_ends.value_or(reader.FirstLineEnd().value_or(ui::batch::LineEnd::kLf));
  return format;
}

struct Totals {
  RunResult result;
  void Add(const BatchOutput& output) {
    result.rows += output.rows;
    result.rows_with_reports += output.rows_with_reports;
  }
};

// Writes a computed piece; throws the error that ended it, after the rows before it.
void Deliver(BatchOutput& piece, OutputFile& output, Totals& totals) {
  output.Write(piece.bytes);
  totals.Add(piece);
  if (piece.error) throw *piece.error;
}

RunResult RunOnOneThread(TableSource& source, RecordBatch& batch, TableWriter& writer, OutputFile& output,
                         ProgressLine& progress) {
  Totals totals;
  std::size_t first = 1;  // the header is the first batch's first record
  do {
    BatchOutput piece = writer.Rows(batch, first);
    Deliver(piece, output, totals);
    progress.Update(totals.result.rows, source.BytesRead());
    first = 0;
  } while (source.Next(batch));
  return totals.result;
}

// One thread reads, `workers` compute, and this one writes the pieces in the table's order.
class ParallelRun {
 public:
  ParallelRun(TableSource& source, unsigned workers, const ColumnPlan& plan, Delimiter read_with,
              const WriteFormat& format, const ui::batch::CodecFactory& codecs)
      : source_(source), limit_(2 * workers + 2) {
    for (unsigned i = 0; i < workers; ++i) writers_.emplace_back(plan, read_with, format, codecs);
  }
  ~ParallelRun() { Stop(); }
  ParallelRun(const ParallelRun&) = delete;
  ParallelRun& operator=(const ParallelRun&) = delete;

  RunResult Run(RecordBatch first, OutputFile& output, ProgressLine& progress) {
    jobs_.push_back({0, std::move(first), 1});
    handed_out_ = 1;
    threads_.emplace_back([this] { Read(); });
    for (TableWriter& writer : writers_) threads_.emplace_back([this, &writer] { Work(writer); });

    Totals totals;
    for (std::size_t next = 0;; ++next) {
      BatchOutput piece;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
          return failure_ || done_.count(next) > 0 || (reading_ended_ && next == handed_out_);
        });
        if (failure_) break;
        if (done_.count(next) == 0) break;  // every piece is written
        piece = std::move(done_.at(next));
        done_.erase(next);
      }
      Deliver(piece, output, totals);
      {
        std::lock_guard lock(mutex_);
        written_ = next + 1;
      }
      changed_.notify_all();
      progress.Update(totals.result.rows, source_.BytesRead());
    }
    Stop();
    if (failure_) std::rethrow_exception(failure_);
    if (read_failure_) std::rethrow_exception(read_failure_);
    return totals.result;
  }

 private:
  struct Job {
    std::size_t index;
    RecordBatch batch;
    std::size_t first;
  };

  void Read() {
    try {
      while (true) {
        {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [&] { return stopping_ || handed_out_ - written_ < limit_; });
          if (stopping_) break;
        }
        RecordBatch batch;
        if (!source_.Next(batch)) break;
        {
          std::lock_guard lock(mutex_);
          jobs_.push_back({handed_out_++, std::move(batch), 0});
        }
        changed_.notify_all();
      }
    } catch (...) {
      std::lock_guard lock(mutex_);
      read_failure_ = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      reading_ended_ = true;
    }
    changed_.notify_all();
  }

  void Work(TableWriter& writer) {
    try {
      while (true) {
        Job job;
        {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [&] { return stopping_ || !jobs_.empty() || reading_ended_; });
          if (stopping_ || jobs_.empty()) break;
          job = std::move(jobs_.front());
          jobs_.pop_front();
        }
        BatchOutput piece = writer.Rows(job.batch, job.first);
        {
          std::lock_guard lock(mutex_);
          done_.emplace(job.index, std::move(piece));
        }
        changed_.notify_all();
      }
    } catch (...) {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
    changed_.notify_all();
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
      if (thread.joinable()) thread.join();
    threads_.clear();
  }

  TableSource& source_;
  const std::size_t limit_;  // pieces read and not yet written
  std::vector<TableWriter> writers_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::map<std::size_t, BatchOutput> done_;
  std::size_t handed_out_ = 0;
  std::size_t written_ = 0;
  bool reading_ended_ = false;
  bool stopping_ = false;
  std::exception_ptr read_failure_;  // after the pieces handed out
  std::exception_ptr failure_;       // of a worker
};

}  // namespace

RunResult RunTable(InputFile& input, OutputFile& output, const Options& options,
                   const ui::batch::CodecFactory& codecs, ProgressLine& progress) {
  ui::batch::ReadOptions read_options;
  read_options.encoding = options.input_encoding;
  read_options.delimiter = options.input_format;
  if (!read_options.delimiter && !options.ReadsStandardInput())
    read_options.delimiter = ui::batch::DelimiterOfFileName(options.input.text);
  TableSource source(input, read_options, codecs);

  RecordBatch first;
  if (!source.Next(first)) throw TableError("the table is empty: it has no header row");
  const ui::batch::RecordSpan& header = first.records.front();
  std::vector<std::u16string> headings;
  std::u16string scratch;
  for (std::size_t cell = 0; cell < header.cell_count; ++cell)
    headings.emplace_back(ui::batch::CellValue(first.Raw(header, cell), scratch));
  const ColumnPlan plan = ui::batch::MatchColumns(headings, header.line);
  const Delimiter read_with = *source.Reader().DelimiterFound();
  const WriteFormat format = FormatOf(options, source.Reader(), read_with);

  TableWriter writer(plan, read_with, format, codecs);
  output.Write(writer.Header(first, header));

  unsigned workers = options.jobs != 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  if (workers == 1) return RunOnOneThread(source, first, writer, output, progress);
  ParallelRun run(source, workers, plan, read_with, format, codecs);
  return run.Run(std::move(first), output, progress);
}

}  // namespace batch_program
