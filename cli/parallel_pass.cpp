/*
 * Passes a table's rows through several writers at once and hands the results on in the table's
 * order. One thread takes a free piece, fills it from the supply, numbers it and queues it;
 * workers write queued pieces and file them by number; the calling thread waits for numbers 0, 1,
 * 2 and so on in turn, gives each to the sink and frees the piece for reading again. One mutex
 * guards the lists, the flags and the failures, and one condition variable wakes all three kinds
 * of thread. A piece is filled, written and output without the lock, since it is in one thread's
 * hands at a time.
 */
#include "cli/parallel_pass.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "tables/table_writer.h"

namespace cli {

namespace {

using tables::PieceOutput;
using tables::RowPiece;
using tables::RowWriter;
using tables::TableIntake;
using tables::TableWriter;

constexpr std::size_t kLargePieceUnits = 4 * tables::kPieceBytes;

// The intake fed from the file, a piece of the file at a time.
class TableSource final : public RowSupply {
 public:
  TableSource(InputFile& input, TableIntake& intake)
      : input_(input), intake_(intake), buffer_(tables::kPieceBytes) {}

  // Reads until the table is open or has ended.
  void Open() {
    while (!intake_.Opening()) ReadPiece();
  }
  // The next rows, read as far as needed; false when the table has no more.
  bool Next(RowPiece& piece) override {
    while (!intake_.TakeRows(piece)) {
      if (intake_.Ended()) {
        // Adds no rows, but brings the byte count up to what was read since the last piece.
        Count(0);
        return false;
      }
      ReadPiece();
    }
    // Records before `first` are not counted: 100 records with first at 1 add 99 rows.
    Count(piece.batch.records.size() - piece.first);
    return true;
  }
  // The rows taken and the bytes they came from, as one pair: an estimate from the bytes of one
  // piece and the rows of the one before would run ahead.
  void ReadSoFar(std::uint64_t& rows, std::uint64_t& bytes) const override {
    std::lock_guard lock(counts_mutex_);
    rows = rows_read_;
    bytes = bytes_read_;
  }

 private:
  void ReadPiece() {
    const std::size_t got = input_.Read(buffer_.data(), buffer_.size());
    if (got == 0) {
      intake_.Finish();
    } else {
      intake_.Feed(std::string_view(buffer_.data(), got));
    }
  }
  void Count(std::size_t rows) {
    std::lock_guard lock(counts_mutex_);
    rows_read_ += rows;
    bytes_read_ = intake_.BytesRead();
  }

  InputFile& input_;
  TableIntake& intake_;
  std::vector<char> buffer_;
  mutable std::mutex counts_mutex_;
  std::uint64_t rows_read_ = 0;
  std::uint64_t bytes_read_ = 0;
};

class ParallelPass {
 public:
  ParallelPass(RowSupply& source, const WriterFactory& writers, unsigned workers)
      : source_(source), pieces_(workers + 4) {
    for (unsigned i = 0; i < workers; ++i) writers_.push_back(writers());
    // The lists hold pointers into pieces_, so the vector must not change size after this. With 8
    // workers 12 pieces go round, and the reader waits once none is free, which bounds how far it
    // runs ahead.
    for (Piece& piece : pieces_) free_.push_back(&piece);
  }
  ~ParallelPass() { Stop(); }
  ParallelPass(const ParallelPass&) = delete;
  ParallelPass& operator=(const ParallelPass&) = delete;

  PassCounts Run(PieceSink& output, const ProgressReport& progress) {
    StartThreadsWithoutEndingSignals([&] {
      threads_.emplace_back([this] { Read(); });
      // The reference is to the element of writers_, not to a loop copy, so it stays good for the
      // thread's life.
      for (const std::unique_ptr<RowWriter>& writer : writers_)
        threads_.emplace_back([this, &writer] { Work(*writer); });
    });
    PassCounts counts;
    for (std::size_t next = 0;; ++next) {
      Piece* piece = WaitForPiece(next);
      if (piece == nullptr) break;  // a worker failed, or every piece is written
      output.Write(piece->output);
      counts.rows += piece->output.rows;
      counts.rows_with_reports += piece->output.rows_with_reports;
      // Thrown only when the piece's turn comes and after its output is written: an error in piece
      // 7 waits until pieces 0 to 6 are out.
      if (piece->output.error) throw *piece->output.error;
      GiveBack(piece);
      if (progress) {
        PassProgress told{counts.rows, 0, 0};
        source_.ReadSoFar(told.rows_read, told.bytes_read);
        progress(told);
      }
    }
    // Joins the threads first, so the two failures can be read without the lock.
    Stop();
    if (failure_) std::rethrow_exception(failure_);
    if (read_failure_) std::rethrow_exception(read_failure_);
    return counts;
  }

 private:
  struct Piece {
    std::size_t index = 0;
    RowPiece rows;
    PieceOutput output;
  };

  // The piece with this index once it is written; null where there will be none.
  Piece* WaitForPiece(std::size_t index) {
    std::unique_lock lock(mutex_);
    // Numbers run from 0, so after 5 pieces the last is 4, and waiting for 5 once reading has
    // ended means there is nothing more. A worker's failure ends the wait at once, even if this
    // piece is done.
    changed_.wait(
        lock, [&] { return failure_ || done_.count(index) > 0 || (reading_ended_ && index == handed_out_); });
    if (failure_ || done_.count(index) == 0) return nullptr;
    Piece* piece = done_.at(index);
    done_.erase(index);
    return piece;
  }

  void GiveBack(Piece* piece) {
    {
      std::lock_guard lock(mutex_);
      // A piece that held a very long record gives its memory back.
      if (piece->rows.batch.text.capacity() > kLargePieceUnits) piece->rows.batch = tables::RecordBatch();
      if (piece->output.bytes.capacity() > 4 * kLargePieceUnits) piece->output = PieceOutput();
      free_.push_back(piece);
    }
    changed_.notify_all();
  }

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
        // Read without the lock, so workers and the caller go on while the file is waited for.
        const bool more = source_.Next(piece->rows);
        std::lock_guard lock(mutex_);
        if (!more) {
          free_.push_back(piece);
          break;
        }
        piece->index = handed_out_++;
        jobs_.push_back(piece);
        changed_.notify_all();
      }
    } catch (...) {
      std::lock_guard lock(mutex_);
      // Kept apart from a worker's failure so that it does not end the wait for earlier pieces: if
      // reading fails after three, pieces 0 to 2 are still written before Run throws it.
      read_failure_ = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      reading_ended_ = true;
    }
    changed_.notify_all();
  }

  void Work(RowWriter& writer) {
    try {
      while (true) {
        Piece* piece = nullptr;
        {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [&] { return stopping_ || !jobs_.empty() || reading_ended_; });
          // An empty queue gets past the wait only when reading has ended; until then the queued
          // pieces are worked off.
          if (stopping_ || jobs_.empty()) break;
          piece = jobs_.front();
          jobs_.pop_front();
        }
        writer.Rows(piece->rows.batch, piece->rows.first, piece->output);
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

  // Runs at the end of Run and again from the destructor, where it finds no threads left; when Run
  // leaves by an exception, the destructor's call is the one that joins them.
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

  RowSupply& source_;
  std::vector<Piece> pieces_;
  std::vector<std::unique_ptr<RowWriter>> writers_;
  std::vector<std::thread> threads_;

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

PassCounts RunInParallel(RowSupply& supply, const WriterFactory& writers, unsigned workers, PieceSink& sink,
                         const ProgressReport& progress) {
  ParallelPass pass(supply, writers, workers);
  return pass.Run(sink, progress);
}

PassCounts PassInParallel(InputFile& input, TableIntake& intake, OutputFile& output, unsigned workers,
                          const tables::CodecFactory& codecs, const ProgressReport& progress) {
  TableSource source(input, intake);
  source.Open();
  // Goes out before any worker starts, so it comes ahead of the first piece.
  output.Write(intake.Opening()->result_start);
  const tables::TableOpening& opening = *intake.Opening();
  FileSink sink(output);
  return RunInParallel(
      source,
      [&] { return std::make_unique<TableWriter>(opening.plan, opening.read_with, opening.format, codecs); },
      workers, sink, progress);
}

}  // namespace cli
