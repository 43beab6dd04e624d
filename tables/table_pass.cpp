/*
 * Passes bytes to the intake and, once that has opened the table, builds the writer, puts out the
 * result's first bytes and then the rows that each call made ready.
 */
#include "tables/table_pass.h"

#include <utility>

namespace tables {

// codecs_ takes a copy, as the writer is built from it only later; the intake gets the original.
TablePass::TablePass(const ReadChoices& read, const FormatChoices& chosen, CodecFactory codecs)
    : codecs_(codecs), intake_(read, chosen, std::move(codecs)) {}

void TablePass::SetObserver(RowObserver* observer) {
  observer_ = observer;
  if (writer_) writer_->SetObserver(observer);
}

void TablePass::Feed(std::string_view bytes, std::string& out) {
  intake_.Feed(bytes);
  WriteReady(out);
}

void TablePass::Finish(std::string& out) {
  intake_.Finish();
  WriteReady(out);
}

void TablePass::WriteReady(std::string& out) {
  const TableOpening* opening = intake_.Opening();
  if (opening == nullptr) return;
  if (!writer_) {
    writer_.emplace(opening->plan, opening->read_with, opening->format, codecs_);
    // An observer set before the table opened reaches the writer here.
    writer_->SetObserver(observer_);
    out += opening->result_start;
  }
  if (!intake_.TakeRows(piece_)) return;
  writer_->Rows(piece_.batch, piece_.first, written_);
  out += written_.bytes;
  rows_ += written_.rows;
  rows_with_reports_ += written_.rows_with_reports;
  // Thrown last, so that out and the counts already hold the rows before the fault.
  if (written_.error) throw *written_.error;
}

}  // namespace tables
