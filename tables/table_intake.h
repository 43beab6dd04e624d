#pragma once

// A table's bytes in, as they are read, and out of them, once: its opening (the header matched,
// the result's form chosen, the result's first bytes), then its rows, in pieces of whatever
// records the bytes completed. Every run of a table takes it in through this, whether its rows
// are then written on one thread or on many.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tables/record_batch.h"
#include "tables/table_opening.h"
#include "tables/table_reader.h"

namespace tables {

// Records to be written as result rows: those of batch from `first` on (the header is not
// one of them).
struct RowPiece {
  RecordBatch batch;
  std::size_t first = 0;
};

class TableIntake {
 public:
  TableIntake(const ReadChoices& read, const FormatChoices& chosen, CodecFactory codecs);

  // The next bytes of the table, best kPieceBytes at a time, as the result's form is settled
  // after whole pieces. Throws TableError, and as OpenTable does once the form is settled.
  void Feed(std::string_view bytes);
  // The table has ended. Throws as Feed does, and for a table without a header row.
  void Finish();

  // Once the result's form is settled; null before.
  const TableOpening* Opening() const { return opening_ ? &*opening_ : nullptr; }
  // Once the table is open: moves the rows that are ready into piece, in place of what it held
  // (its memory is used again). False where none are.
  bool TakeRows(RowPiece& piece);

  std::uint64_t BytesRead() const { return bytes_read_; }
  bool Ended() const { return ended_; }

 private:
  void Open();

  FormatChoices chosen_;
  CodecFactory codecs_;
  TableReader reader_;
  RecordBatch batch_;
  std::size_t first_ = 0;
  std::optional<TableOpening> opening_;
  std::uint64_t bytes_read_ = 0;
  bool ended_ = false;
};

}  // namespace tables
