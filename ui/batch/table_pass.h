#pragma once

// A table run through on one thread, its bytes handed in as they are read and its result's
// bytes handed back as its rows are written: the table's opening (table_opening.h), then every
// row on a fresh field sheet. It holds the records of the pieces not yet run, and no more.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/batch/record_batch.h"
#include "ui/batch/table_opening.h"
#include "ui/batch/table_reader.h"
#include "ui/batch/table_writer.h"

namespace ui::batch {

class TablePass {
 public:
  TablePass(const ReadOptions& read, const FormatChoices& chosen, CodecFactory codecs);

  // The next bytes of the table, best kPieceBytes at a time, as the result's form is settled
  // after whole pieces; appends to out the result's bytes that they complete. Throws
  // TableError, with out holding the rows before the fault.
  void Feed(std::string_view bytes, std::string& out);
  // The table has ended: appends the rest of the result. Throws TableError as Feed does, and
  // for a table without a header row.
  void Finish(std::string& out);

  // Once the header is matched; null before.
  const TableOpening* Opening() const { return opening_ ? &*opening_ : nullptr; }
  std::uint64_t Rows() const { return rows_; }
  std::uint64_t RowsWithReports() const { return rows_with_reports_; }
  std::uint64_t BytesRead() const { return bytes_read_; }
  // The observer of every row; null for none.
  void SetObserver(RowObserver* observer);

 private:
  void Run(bool ended, std::string& out);

  FormatChoices chosen_;
  CodecFactory codecs_;
  TableReader reader_;
  RecordBatch batch_;
  std::optional<TableOpening> opening_;
  std::optional<TableWriter> writer_;
  BatchOutput piece_;
  RowObserver* observer_ = nullptr;
  std::uint64_t bytes_read_ = 0;
  std::uint64_t rows_ = 0;
  std::uint64_t rows_with_reports_ = 0;
};

}  // namespace ui::batch
