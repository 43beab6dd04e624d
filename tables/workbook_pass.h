#pragma once

// A workbook run through on one thread, a piece of rows at a time: its result the same workbook
// with the result cells in the sheet that was run, or a table of text of the sheet's rows as a
// table's result has them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tables/sheet_row_writer.h"
#include "tables/table_writer.h"
#include "tables/workbook_intake.h"
#include "tables/workbook_result.h"

namespace tables {

struct WorkbookChoices {
  std::optional<std::u16string> sheet;  // a name or a number from 1; none for the first
  bool as_text = false;                 // the result a table of text, in text_format
  FormatChoices text_format;
};

class WorkbookPass {
 public:
  // Reads the workbook as far as its header and writes the result's beginning. Throws
  // TableError, and what the source and the sink throw.
  WorkbookPass(ByteSource& source, const WorkbookChoices& choices, const Compression& compression,
               const CodecFactory& codecs, ByteSink& out);
  // Writes the next piece of rows; false once the result is complete. Throws TableError, the
  // result then holding the rows before the fault.
  bool Step();

  const WorkbookIntake& Intake() const { return intake_; }
  const TableOpening& Opening() const { return intake_.Opening(); }
  std::uint64_t Rows() const { return rows_; }
  std::uint64_t RowsWithReports() const { return rows_with_reports_; }
  // The observer of every row; null for none.
  void SetObserver(RowObserver* observer);

 private:
  WorkbookIntake intake_;
  ByteSink& out_;
  std::unique_ptr<WorkbookResult> result_;  // for a workbook
  std::unique_ptr<RowWriter> writer_;
  RowPiece piece_;
  PieceOutput written_;
  std::uint64_t rows_ = 0;
  std::uint64_t rows_with_reports_ = 0;
  bool done_ = false;
};

}  // namespace tables
