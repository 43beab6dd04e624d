/*
 * Gathers decoded records in one batch until the form is settled and the header can be looked for,
 * opens the table from them once, and from then on gives the batch away piece by piece.
 */
#include "tables/table_intake.h"

#include <utility>

#include "tables/table_error.h"

namespace tables {

TableIntake::TableIntake(const ReadChoices& read, const FormatChoices& chosen, CodecFactory codecs)
    : chosen_(chosen), codecs_(std::move(codecs)), reader_(read, codecs_) {}

void TableIntake::Feed(std::string_view bytes) {
  bytes_read_ += bytes.size();
  reader_.Feed(bytes, batch_);
  Open();
}

void TableIntake::Finish() {
  reader_.Finish(batch_);
  // Set before Open, which then no longer waits for more records or bytes.
  ended_ = true;
  Open();
  if (!opening_) throw TableError("the table is empty: it has no header row");
}

void TableIntake::Open() {
  if (opening_ || batch_.records.empty() || !FormSettled(reader_, bytes_read_, ended_) ||
      !HeaderSearchable(batch_, bytes_read_, ended_))
    return;
  opening_ = OpenTable(batch_, reader_, chosen_, codecs_);
  first_ = opening_->header + 1;
}

bool TableIntake::TakeRows(RowPiece& piece) {
  if (!opening_ || batch_.records.size() <= first_) return false;
  // The piece's old batch comes back to be filled again. first_ falls to 0, as only the first
  // piece holds the header and the records above it.
  std::swap(piece.batch, batch_);
  piece.first = std::exchange(first_, 0);
  batch_.Clear();
  return true;
}

}  // namespace tables
