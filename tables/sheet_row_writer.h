#pragma once

// A sheet's result cells, row by row, as the cells that the sheet's own row ends with: the nine
// fields and the reports in the ten columns from the plan's first after the carried ones. An
// amount is a number cell (the window's "1000.00" the number 1000), any other text a text cell,
// an empty text no cell; a row that reported an error has its ten cells in the marked style.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "tables/columns.h"
#include "tables/table_writer.h"

namespace tables {

// The number a sheet stores for a field's text, the shortest that reads back as the same
// decimal ("1000.00" is "1000", "-0.50" is "-0.5"); none for a text that is no plain amount, or
// one with more significant digits than a sheet's number keeps (15).
std::optional<std::string> SheetNumberOf(std::u16string_view text);

// Appends text as XML character data: "&", "<" and ">" escaped.
void AppendXmlText(std::string_view text, std::string& out);

// The header row's ten cells: the result headings and the reports heading, as text.
std::string ResultHeadingCells(std::uint32_t first_column, std::int64_t row);

class SheetRowWriter final : public RowWriter {
 public:
  // marked_style: the style of a reported row's cells; none to leave them as they are.
  SheetRowWriter(const ColumnPlan& plan, std::optional<std::uint32_t> marked_style);
  void Rows(const RecordBatch& batch, std::size_t first, PieceOutput& into) override;
  // The observer of the rows from now on; null for none.
  void SetObserver(RowObserver* observer) override { observer_ = observer; }

 private:
  void AppendCells(const RecordBatch& batch, const RecordSpan& record, PieceOutput& into);

  ColumnPlan plan_;
  std::string marked_;  // " s=\"N\"", or empty
  std::string unmarked_;
  std::array<std::string, calc::kFieldCount + 1> columns_;  // the ten columns' letters
  std::array<std::u16string, kInputFields.size()> unquoted_;
  std::u16string reports_;
  std::string utf8_;
  RowObserver* observer_ = nullptr;
};

}  // namespace tables
