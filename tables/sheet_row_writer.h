#pragma once

// A sheet's rows written again with their result cells: each row's markup as it stood, the nine
// fields and the reports put before its end in the ten columns after the carried ones, the
// header row with the result headings there; in a sheet that held an earlier result's block,
// its old cells left out. An amount is a number cell (the window's "1000.00" the number 1000),
// any other text a text cell, an empty text no cell; a row that reported an error has its ten
// cells in the marked style. A piece's rows may be deflated where they are written, a stream of
// their own, so that the threads that compute the rows compress them too.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tables/columns.h"
#include "tables/compression.h"
#include "tables/table_writer.h"

namespace tables {

// The number a sheet stores for a field's text, the same decimal without the zeros that do not
// change it ("1000.00" is "1000", "-0.50" is "-0.5"); none for a text that is no plain amount,
// or one too large for a sheet's number. The number keeps the digits of the text, which a
// reader takes to the nearest double, as the window took the text to compute with.
std::optional<std::string> SheetNumberOf(std::u16string_view text);
// The same appended to out; false, with out as it was, for a text that is none.
bool AppendSheetNumber(std::u16string_view text, std::string& out);

// Appends text as XML character data: "&", "<" and ">" escaped.
void AppendXmlText(std::string_view text, std::string& out);

// The header row's ten cells: the result headings and the reports heading, as text.
std::string ResultHeadingCells(std::uint32_t first_column, std::int64_t row);

// Appends a row's markup with cells put before its end: where there are any, its hint of the
// columns it uses ("spans") goes, and with drop_block, its cells in the ten columns from
// first_column. Throws TableError for markup that is no row.
void AppendRowWithCells(std::string_view markup, std::string_view cells, std::uint32_t first_column,
                        bool drop_block, std::string& out);

class SheetRowWriter final : public RowWriter {
 public:
  // marked_style: the style of a reported row's cells; none to leave them as they are.
  // deflater: where the piece's rows are deflated, a stream of their own (Deflater::Flush); null
  // to leave them as text.
  SheetRowWriter(const ColumnPlan& plan, std::optional<std::uint32_t> marked_style,
                 std::unique_ptr<Deflater> deflater);
  // The rows before `first` (the header and those above it, in the first piece) are written
  // too: as they stood, and the header with the result headings.
  void Rows(const RecordBatch& batch, std::size_t first, PieceOutput& into) override;
  void SetObserver(RowObserver* observer) override { observer_ = observer; }

 private:
  // The row's result cells; false for a row of empty cells, which has none.
  bool AppendCells(const RecordBatch& batch, const RecordSpan& record, PieceOutput& into);

  ColumnPlan plan_;
  std::string marked_;  // " s=\"N\"", or empty
  std::string unmarked_;
  std::unique_ptr<Deflater> deflater_;
  std::array<std::string, calc::kFieldCount + 1> columns_;  // the ten columns' letters
  std::array<std::u16string, kInputFields.size()> unquoted_;
  std::u16string reports_;
  std::string utf8_;
  std::string cells_;
  std::string rows_;
  RowObserver* observer_ = nullptr;
};

}  // namespace tables
