#pragma once

// A table run through on one thread, its bytes handed in as they are read and its result's
// bytes handed back as its rows are written: the table taken in (table_intake.h), each piece of
// rows written as it is ready. It holds the records of the pieces not yet written, and no more.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tables/table_intake.h"
#include "tables/table_writer.h"

namespace tables {

class TablePass {
 public:
  TablePass(const ReadChoices& read, const FormatChoices& chosen, CodecFactory codecs);

  // The next bytes of the table, best kPieceBytes at a time; appends to out the result's bytes
  // that they complete. Throws TableError, with out holding the rows before the fault.
  void Feed(std::string_view bytes, std::string& out);
  // The table has ended: appends the rest of the result. Throws TableError as Feed does, and
  // for a table without a header row.
  void Finish(std::string& out);

  // Once the header is matched; null before.
  const TableOpening* Opening() const { return intake_.Opening(); }
  std::uint64_t Rows() const { return rows_; }
  std::uint64_t RowsWithReports() const { return rows_with_reports_; }
  std::uint64_t BytesRead() const { return intake_.BytesRead(); }
  // The observer of every row; null for none.
  void SetObserver(RowObserver* observer);

 private:
  void WriteReady(std::string& out);

  CodecFactory codecs_;
  TableIntake intake_;
  std::optional<TableWriter> writer_;
  RowPiece piece_;
  PieceOutput written_;
  RowObserver* observer_ = nullptr;
  std::uint64_t rows_ = 0;
  std::uint64_t rows_with_reports_ = 0;
};

}  // namespace tables
