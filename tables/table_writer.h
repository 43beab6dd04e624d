#pragma once

// The result table: every input column kept in its place (the cells as they stood in the file
// where the delimiter stays the same, else their texts quoted anew), a short row filled up with
// empty cells to the header's width, then the nine fields under "1.已纳税款" … "9.收入合计" and
// the column of the row's reports, their texts one after another, separated by a space. A
// record of empty cells is no client: it is written back with its result cells empty, and not
// counted among the rows. An earlier result's block, where the table is one fed back, is left
// out and written afresh.
// Cells are quoted where they hold the delimiter, a quote or a line break.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tables/columns.h"
#include "tables/record_batch.h"
#include "tables/table_error.h"
#include "tables/text_encoder.h"

namespace tables {

class RowSheet;

struct WriteFormat {
  Encoding encoding = Encoding::kUtf8;
  bool bom = false;  // for UTF-8 and UTF-16 only
  Delimiter delimiter = Delimiter::kComma;
  LineEnd line_end = LineEnd::kLf;
};

// What a batch of records gave.
struct PieceOutput {
  std::string bytes;
  std::size_t rows = 0;               // written, records of empty cells left out
  std::size_t rows_with_reports = 0;  // of them
  std::optional<TableError> error;    // the record that could not be written, after those before it
  // Of a sheet's rows: whether bytes is deflated (a stream of its own, ending at a sync flush),
  // and the CRC-32 and length of what it holds.
  bool deflated = false;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
};

// Sees each row as the writer runs it: its record and what the window then showed.
class RowObserver {
 public:
  virtual void Row(const RecordBatch& batch, const RecordSpan& record, const RowSheet& run) = 0;

 protected:
  ~RowObserver() = default;
};

// Writes the result rows of a batch's records from `first` on, in place of what `into` held (its
// memory is used again). A record that cannot be written ends the output there, with the error.
class RowWriter {
 public:
  virtual ~RowWriter() = default;
  virtual void Rows(const RecordBatch& batch, std::size_t first, PieceOutput& into) = 0;
  // The observer of the rows from now on; null for none.
  virtual void SetObserver(RowObserver* observer) = 0;

 protected:
  RowWriter() = default;
  RowWriter(const RowWriter&) = default;
  RowWriter& operator=(const RowWriter&) = default;
};

// Appends the cell to out, quoted where it must be.
void AppendCell(std::u16string_view text, Delimiter delimiter, std::u16string& out);

class TableWriter final : public RowWriter {
 public:
  // Throws TableError where the output encoding has no converter.
  TableWriter(const ColumnPlan& plan, Delimiter read_with, const WriteFormat& format,
              const CodecFactory& codecs);

  // The header line, after the byte-order mark where the format has one and, with sep_line,
  // after a line "sep=" and the result's delimiter, which a spreadsheet opens it by as it did
  // the table. Throws TableError.
  std::string Header(const RecordBatch& batch, const RecordSpan& header, bool sep_line = false);
  // The same for the header that is the batch's record `header`, the records above it written
  // first as they stand.
  std::string Header(const RecordBatch& batch, std::size_t header, bool sep_line = false);
  // The result rows of the batch's records from `first` on, in place of what `into` held (its
  // memory is used again). A record wider than the header, or a text the encoding cannot hold,
  // ends the output there, with the error.
  void Rows(const RecordBatch& batch, std::size_t first, PieceOutput& into) override;
  PieceOutput Rows(const RecordBatch& batch, std::size_t first) {
    PieceOutput output;
    Rows(batch, first, output);
    return output;
  }
  // The observer of the rows from now on; null for none.
  void SetObserver(RowObserver* observer) override { observer_ = observer; }

 private:
  // The cell as it stood in the file where the delimiter stays the same, else quoted anew.
  void AppendCellAsItStood(const RecordBatch& batch, const RecordSpan& record, std::size_t column);
  void AppendInputCells(const RecordBatch& batch, const RecordSpan& record);
  enum class RowKind { kEmpty, kClean, kReported };
  RowKind AppendRow(const RecordBatch& batch, const RecordSpan& record);
  void EndLine(std::string& out, std::int64_t line);

  ColumnPlan plan_;
  Delimiter read_with_;
  WriteFormat format_;
  TextEncoder encoder_;
  std::u16string line_;
  std::u16string scratch_;
  std::u16string reports_;
  std::array<std::u16string, kInputFields.size()> unquoted_;
  RowObserver* observer_ = nullptr;
};

}  // namespace tables
