#pragma once

// Records of a table as the splitter leaves them: the text of each record as it stood in the
// file, without its line end, with the place of every cell in it, quotes and all. A batch
// holds many records in one string, so that it moves between threads as one piece.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tables {

struct CellSpan {
  std::uint32_t begin, end;  // in the batch's text
};

struct RecordSpan {
  std::uint32_t first_cell, cell_count;  // in the batch's cells; a record has one cell at least
  std::int64_t line;                     // where the record starts, from 1
};

struct RecordBatch {
  std::u16string text;
  std::vector<CellSpan> cells;
  std::vector<RecordSpan> records;
  // Of a sheet's rows: each record's markup as it stood, from the end of the one before, one
  // after another, and where each ends. Empty for a table of text.
  std::string markup;
  std::vector<std::size_t> markup_ends;

  void Clear() {
    text.clear();
    cells.clear();
    records.clear();
    markup.clear();
    markup_ends.clear();
  }
  std::string_view Markup(std::size_t record) const {
    const std::size_t begin = record == 0 ? 0 : markup_ends[record - 1];
    return std::string_view(markup).substr(begin, markup_ends[record] - begin);
  }
  std::u16string_view Raw(const CellSpan& cell) const {
    return std::u16string_view(text).substr(cell.begin, cell.end - cell.begin);
  }
  std::u16string_view Raw(const RecordSpan& record, std::size_t cell) const {
    return Raw(cells[record.first_cell + cell]);
  }
};

// A cell's text: a quoted cell without its quotes and with each doubled quote made one, and
// whatever followed its closing quote kept as it stands, as spreadsheets read it; any other
// cell as it is. Uses scratch where the text has to be rebuilt.
std::u16string_view CellValue(std::u16string_view raw, std::u16string& scratch);

// A record of empty cells only, as spreadsheets write for rows that are formatted but hold
// nothing: no client.
bool IsEmptyRecord(const RecordBatch& batch, const RecordSpan& record);

}  // namespace tables
