#pragma once

// A table passed through on several threads: one reads it and takes it in, `workers` write its
// rows a piece each, and the caller's thread writes the pieces in the table's order. A fixed
// number of pieces goes round, each with its records and its result, and their memory is used
// again: what the pass holds does not grow with the table. The result's bytes are those of a
// pass on one thread.

#include <cstdint>
#include <functional>
#include <memory>

#include "cli/files.h"
#include "tables/legacy_codec.h"
#include "tables/table_intake.h"
#include "tables/table_writer.h"

namespace cli {

struct PassCounts {
  std::uint64_t rows = 0;
  std::uint64_t rows_with_reports = 0;
};

// How far a pass has come: the rows written, and the rows read from the bytes read so far,
// which on many threads run well ahead of them.
struct PassProgress {
  std::uint64_t rows_done = 0;
  std::uint64_t rows_read = 0;
  std::uint64_t bytes_read = 0;
};

// Told after each piece is written.
using ProgressReport = std::function<void(const PassProgress& progress)>;

// Where the rows come from: Next moves the next ones into the piece, false once there are none;
// it is called on one thread, ReadSoFar on another.
class RowSupply {
 public:
  virtual bool Next(tables::RowPiece& piece) = 0;
  // The rows taken and the bytes they came from, as one pair.
  virtual void ReadSoFar(std::uint64_t& rows, std::uint64_t& bytes) const = 0;

 protected:
  ~RowSupply() = default;
};

// Where the written pieces go, in the table's order.
class PieceSink {
 public:
  virtual void Write(const tables::PieceOutput& piece) = 0;

 protected:
  ~PieceSink() = default;
};

// The pieces' bytes one after another into a file: the result of a table of text.
class FileSink final : public PieceSink {
 public:
  explicit FileSink(OutputFile& output) : output_(output) {}
  void Write(const tables::PieceOutput& piece) override { output_.Write(piece.bytes); }

 private:
  OutputFile& output_;
};

// A writer for each worker.
using WriterFactory = std::function<std::unique_ptr<tables::RowWriter>()>;

// The rows of supply written by `workers` writers, the pieces handed to sink in their order.
// Throws what the supply, the writers and the sink throw, as they come in the table's order.
PassCounts RunInParallel(RowSupply& supply, const WriterFactory& writers, unsigned workers, PieceSink& sink,
                         const ProgressReport& progress);

// Reads input through intake (which may have been fed already) and writes the result to
// output. Throws tables::TableError for a table that cannot be read or written and IoError for
// a file, as they come in the table's order: output then holds the rows before the fault.
PassCounts PassInParallel(InputFile& input, tables::TableIntake& intake, OutputFile& output, unsigned workers,
                          const tables::CodecFactory& codecs, const ProgressReport& progress);

}  // namespace cli
