/*
 * Moves rows from the intake through a row writer to the sink, straight for text or by way of the
 * workbook's result. The constructor picks the route once, and result_ stays null for text. Step()
 * must run until it gives false, as that call finishes a workbook.
 */
#include "tables/workbook_pass.h"

namespace tables {

WorkbookPass::WorkbookPass(ByteSource& source, const WorkbookChoices& choices, const Compression& compression,
                           const CodecFactory& codecs, ByteSink& out)
    : intake_(source, compression, choices.sheet, choices.text_format, codecs), out_(out) {
  const TableOpening& opening = intake_.Opening();
  if (choices.as_text) {
    writer_ = std::make_unique<TableWriter>(opening.plan, opening.read_with, opening.format, codecs);
    out_.Write(opening.result_start);
  } else {
    result_ = std::make_unique<WorkbookResult>(intake_, compression, out_);
    writer_ =
        std::make_unique<SheetRowWriter>(opening.plan, result_->MarkedStyleIndex(), compression.deflater());
  }
}

void WorkbookPass::SetObserver(RowObserver* observer) { writer_->SetObserver(observer); }

bool WorkbookPass::Step() {
  if (done_) return false;
  if (!intake_.TakeRows(piece_)) {
    if (result_) result_->Finish();
    done_ = true;
    return false;
  }
  writer_->Rows(piece_.batch, piece_.first, written_);
  rows_ += written_.rows;
  rows_with_reports_ += written_.rows_with_reports;
  if (result_) {
    result_->Rows(written_);
  } else {
    out_.Write(written_.bytes);
  }
  // Thrown only after the bytes are written and counted, so that the rows before the fault stand.
  if (written_.error) throw *written_.error;
  return true;
}

}  // namespace tables
