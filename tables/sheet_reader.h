#pragma once

// A worksheet's rows read as a table's records, a batch at a time: each row one record, its line
// the row's number, its cells from column A to its last one, each the text that the cell
// enters: a text its characters (shared or inline), a number its value as the file stores it
// ("36000" for a cell shown "36,000.00"), a boolean TRUE or FALSE, an error its code ("#N/A"),
// a formula its cached value (its text where it has none); a missing or empty cell is empty.
// Cells are held as a CSV's cells would be, quoted where they must be with commas between them,
// so that what reads a table reads a sheet alike; each record keeps its row's markup as it
// stood, for the sheet to be written again. A row the sheet leaves out is a record of one empty
// cell and no markup.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tables/record_batch.h"
#include "tables/shared_strings.h"
#include "tables/xml_part_reader.h"

namespace tables {

class SheetReader {
 public:
  // Reads up to the sheet's rows: its stated extent, where it states one. Throws TableError.
  SheetReader(const ZipArchive& archive, const ZipEntry& part, Inflater& inflater,
              const SharedStrings& strings);

  // The columns the sheet states it uses, from A to its last one; none where it states none.
  std::optional<std::uint32_t> StatedWidth() const { return stated_width_; }
  // The records of the next rows, appended to batch until it holds about `units` of text and
  // cells; false where the sheet had no more rows. Throws TableError for a damaged sheet, a cell that names
  // a shared string the workbook lacks, rows or cells out of order, or a cell beyond the stated
  // extent.
  bool Next(RecordBatch& batch, std::size_t units);
  // The widest of the rows read: the last column that holds a cell element, even an empty one,
  // plus one.
  std::uint32_t WidthRead() const { return width_read_; }
  std::uint64_t BytesInflated() const { return part_.BytesInflated(); }
  // The sheet's markup before its first row, and, once Next has said there are no more rows,
  // after its last: with the rows' (RecordBatch::markup), the whole part.
  const std::string& Start() const { return start_; }
  const std::string& End() const { return end_; }

 private:
  void ReadRow(RecordBatch& batch);
  void ReadCell(std::uint32_t column, std::int64_t row);
  void ReadEnd();

  XmlPartReader part_;
  const SharedStrings& strings_;
  std::optional<std::uint32_t> stated_width_;
  std::uint32_t width_read_ = 0;
  std::int64_t last_row_ = 0;
  bool in_data_ = false;
  bool ended_ = false;
  std::u16string cell_;
  std::string value_;
  std::string inline_;
  std::string formula_;
  std::string start_;
  std::string end_;
};

}  // namespace tables
