/*
 * Runs a table from input to output, on the calling thread alone or with a reading thread, several
 * workers and the calling thread as writer. In the threaded form RunTable reads the opening
 * records, fixes the plan and writes the header, then hands those records to ParallelRun. Pieces
 * go from free_ to the reader, through jobs_ to a worker, through done_ to the writer and back to
 * free_. Workers may finish in any order; the index given at hand-out restores the table's order.
 */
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
#include "ui/batch/table_opening.h"
#include "ui/batch/table_pass.h"
#include "ui/batch/table_reader.h"
#include "ui/batch/table_writer.h"

namespace batch_program {

namespace {

using ui::batch::BatchOutput;
using ui::batch::ColumnPlan;
using ui::batch::Delimiter;
using ui::batch::RecordBatch;
using ui::batch::TableWriter;
using ui::batch::WriteFormat;

using ui::batch::kPieceBytes;

class TableSource {
 public:
  TableSource(InputFile& input, const ui::batch::ReadOptions& options, const ui::batch::CodecFactory& codecs)
      : input_(input), reader_(options, codecs), buffer_(kPieceBytes) {}

  // The records of the next pieces, one at least; false when the table has no more. With
  // `settled`, reading goes on until the result's form is settled (ui::batch::FormSettled).
  bool Next(RecordBatch& batch, bool settled = false) {
    batch.Clear();
    // A read may complete no record, as when one record spans three reads, so the loop goes on
    // until the batch holds one or the input ends.
    while (batch.records.empty() || (settled && !ui::batch::FormSettled(reader_, bytes_read_, ended_))) {
      if (ended_) return !batch.records.empty();
      const std::size_t got = input_.Read(buffer_.data(), buffer_.size());
      if (got == 0) {
        ended_ = true;
        // Finish can still add the last records, so the loop looks at the batch once more before
        // it returns false.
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
  // Atomic because the reading thread adds to it while the writing thread asks for it to show
  // progress, without a common lock.
  std::atomic<std::uint64_t> bytes_read_{0};
};

ui::batch::FormatChoices ChoicesOf(const Options& options) {
  ui::batch::FormatChoices chosen;
  chosen.encoding = options.output_encoding;
  chosen.bom = options.bom;
  chosen.delimiter = options.output_format;
  chosen.line_end = options.line_ends;
  return chosen;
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

// The table read, run and written a piece at a time, as a page runs it.
RunResult RunOnOneThread(InputFile& input, OutputFile& output, const ui::batch::ReadOptions& read_options,
                         const Options& options, const ui::batch::CodecFactory& codecs,
                         ProgressLine& progress) {
  ui::batch::TablePass pass(read_options, ChoicesOf(options), codecs);
  std::vector<char> buffer(kPieceBytes);
  std::string out;
  // Runs one step and writes what it put in out, even when it throws, so that rows computed before
  // a fault reach the output before the error goes on.
  auto written = [&](auto&& step) {
    out.clear();
    try {
      step();
    } catch (...) {
      output.Write(out);
      throw;
    }
    output.Write(out);
    progress.Update(pass.Rows(), pass.BytesRead());
  };
  while (const std::size_t got = input.Read(buffer.data(), buffer.size()))
    written([&] { pass.Feed(std::string_view(buffer.data(), got), out); });
  written([&] { pass.Finish(out); });
  return {pass.Rows(), pass.RowsWithReports()};
}

// One thread reads, `workers` compute, and this one writes the pieces in the table's order.
// A fixed number of pieces goes round, each with its records and its result, and their memory
// is used again: what the run holds does not grow with the table.
class ParallelRun {
 public:
  // pieces_ gets its full size here and never grows, so the Piece pointers in the queues stay
  // valid. With 8 workers there are 12 pieces; when none is free the reader waits, which bounds
  // the memory.
  ParallelRun(TableSource& source, unsigned workers, const ColumnPlan& plan, Delimiter read_with,
              const WriteFormat& format, const ui::batch::CodecFactory& codecs)
      : source_(source), pieces_(workers + 4) {
    for (unsigned i = 0; i < workers; ++i) writers_.emplace_back(plan, read_with, format, codecs);
    for (Piece& piece : pieces_) free_.push_back(&piece);
  }
  // Joins the threads when Run leaves by an exception, such as one from Deliver; destroying a
  // joinable std::thread would terminate the program.
  ~ParallelRun() { Stop(); }
  ParallelRun(const ParallelRun&) = delete;
  ParallelRun& operator=(const ParallelRun&) = delete;

  RunResult Run(RecordBatch& first, OutputFile& output, ProgressLine& progress) {
    Piece* opening = free_.back();
    free_.pop_back();
    std::swap(opening->batch, first);
    opening->index = 0;
    // Record 0 is the header, already written by RunTable, so the rows start at 1.
    opening->first = 1;
    jobs_.push_back(opening);
    handed_out_ = 1;
    threads_.emplace_back([this] { Read(); });
    for (TableWriter& writer : writers_) threads_.emplace_back([this, &writer] { Work(writer); });

    Totals totals;
    for (std::size_t next = 0;; ++next) {
      Piece* piece = nullptr;
      {
        std::unique_lock lock(mutex_);
        // If piece 2 is done before 0 and 1, it stays in done_ until its turn. With 3 pieces
        // handed out and reading ended, next == 3 ends the loop; at 2 a worker still owes a piece.
        changed_.wait(lock, [&] {
          return failure_ || done_.count(next) > 0 || (reading_ended_ && next == handed_out_);
        });
        if (failure_ || done_.count(next) == 0) break;  // a worker failed, or every piece is written
        piece = done_.at(next);
        done_.erase(next);
      }
      // Written without the lock, so a slow output does not keep the reader and workers from the
      // queues.
      Deliver(piece->output, output, totals);
      {
        std::lock_guard lock(mutex_);
        // A piece that held a very long record gives its memory back.
        if (piece->batch.text.capacity() > kLargePieceUnits) piece->batch = RecordBatch();
        // The limit here is 16 * kPieceBytes; buffers within the limits keep their capacity for
        // the next use.
        if (piece->output.bytes.capacity() > 4 * kLargePieceUnits) piece->output = BatchOutput();
        free_.push_back(piece);
      }
      changed_.notify_all();
      progress.Update(totals.result.rows, source_.BytesRead());
    }
    // Once the threads are joined, the failures can be read without the lock. A worker's failure
    // goes first; the reader's is raised only after the pieces handed out before it are written.
    Stop();
    if (failure_) std::rethrow_exception(failure_);
    if (read_failure_) std::rethrow_exception(read_failure_);
    return totals.result;
  }

 private:
  static constexpr std::size_t kLargePieceUnits = 4 * kPieceBytes;

  struct Piece {
    std::size_t index = 0;
    std::size_t first = 0;
    RecordBatch batch;
    BatchOutput output;
  };

  void Read() {
    try {
      while (true) {
        Piece* piece = nullptr;
        {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [&] { return stopping_ || !free_.empty(); });
          if (stopping_) break;
          piece = free_.back();
          free_.pop_back();
        }
        // Read outside the lock, so the others go on meanwhile. Only this thread reads, so indexes
        // given after each read follow the table's order.
        const bool more = source_.Next(piece->batch);
        std::lock_guard lock(mutex_);
        if (!more) {
          free_.push_back(piece);
          break;
        }
        piece->index = handed_out_++;
        // Pieces are reused: the opening one comes back with first at 1 and would otherwise lose a
        // record.
        piece->first = 0;
        jobs_.push_back(piece);
        changed_.notify_all();
      }
    } catch (...) {
      std::lock_guard lock(mutex_);
      read_failure_ = std::current_exception();
    }
    {
      // Reached after a failure as well as at the end; without it idle workers and the writer
      // would wait forever.
      std::lock_guard lock(mutex_);
      reading_ended_ = true;
    }
    changed_.notify_all();
  }

  void Work(TableWriter& writer) {
    try {
      while (true) {
        Piece* piece = nullptr;
        {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [&] { return stopping_ || !jobs_.empty() || reading_ended_; });
          // When reading has ended, workers still empty jobs_ before they leave; stopping_ makes
          // them leave with jobs undone.
          if (stopping_ || jobs_.empty()) break;
          piece = jobs_.front();
          jobs_.pop_front();
        }
        // An error stored in the piece's output waits for its turn in Deliver, whereas an
        // exception thrown here ends the run without writing later pieces.
        writer.Rows(piece->batch, piece->first, piece->output);
        {
          std::lock_guard lock(mutex_);
          done_.emplace(piece->index, piece);
        }
        changed_.notify_all();
      }
    } catch (...) {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
    changed_.notify_all();
  }

  // Waits for a read or computation under way to finish. Run and the destructor may both call it:
  // the second call finds no threads.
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
  std::vector<Piece> pieces_;
  std::vector<TableWriter> writers_;
  std::vector<std::thread> threads_;

  // Guards the queues, counter, flags and failures while threads run. A piece's contents need no
  // lock, as a piece belongs to the one thread that took it from a queue.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Piece*> free_;
  std::deque<Piece*> jobs_;
  std::map<std::size_t, Piece*> done_;
  std::size_t handed_out_ = 0;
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
  // Without a given number, one worker per processor, and 1 where hardware_concurrency() gives 0.
  // With 4 there are five further threads, the reader included, while this one writes.
  const unsigned workers =
      options.jobs != 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  if (workers == 1) return RunOnOneThread(input, output, read_options, options, codecs, progress);

  TableSource source(input, read_options, codecs);
  RecordBatch first;
  source.Next(first, true);
  const ui::batch::TableOpening opening = ui::batch::OpenTable(first, source.Reader(), ChoicesOf(options));
  TableWriter writer(opening.plan, opening.read_with, opening.format, codecs);
  // Must come before Run, which writes rows only and swaps the records out of first.
  output.Write(writer.Header(first, first.records.front()));
  ParallelRun run(source, workers, opening.plan, opening.read_with, opening.format, codecs);
  return run.Run(first, output, progress);
}

}  // namespace batch_program
