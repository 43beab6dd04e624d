/*
 * Drives a table from bytes to result: the reader fills batch_, and Run opens the table once its
 * form is settled, then has the writer turn records into output. Feed may be called repeatedly,
 * then Finish once.
 */
#include "ui/batch/table_pass.h"

#include <utility>

#include "ui/batch/table_error.h"

namespace ui::batch {

TablePass::TablePass(const ReadOptions& read, const FormatChoices& chosen, CodecFactory codecs)
    : chosen_(chosen), codecs_(std::move(codecs)), reader_(read, codecs_) {}

void TablePass::SetObserver(RowObserver* observer) {
  observer_ = observer;
  if (writer_) writer_->SetObserver(observer);
}

void TablePass::Feed(std::string_view bytes, std::string& out) {
  bytes_read_ += bytes.size();
  reader_.Feed(bytes, batch_);
  Run(false, out);
}

void TablePass::Finish(std::string& out) {
  reader_.Finish(batch_);
  Run(true, out);
  if (!opening_) throw TableError("the table is empty: it has no header row");
}

void TablePass::Run(bool ended, std::string& out) {
  if (batch_.records.empty()) return;
  std::size_t first = 0;
  if (!opening_) {
    // Until then the records stay in batch_, and later pieces add to them.
    if (!FormSettled(reader_, bytes_read_, ended)) return;
    opening_ = OpenTable(batch_, reader_, chosen_);
    writer_.emplace(opening_->plan, opening_->read_with, opening_->format, codecs_);
    writer_->SetObserver(observer_);
    out += writer_->Header(batch_, batch_.records.front());
    first = 1;
  }
  writer_->Rows(batch_, first, piece_);
  batch_.Clear();
  out += piece_.bytes;
  rows_ += piece_.rows;
  rows_with_reports_ += piece_.rows_with_reports;
  // Thrown last, so the rows finished before the fault are already in out and counted.
  if (piece_.error) throw *piece_.error;
}

}  // namespace ui::batch
