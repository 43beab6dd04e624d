#pragma once

// One data row of a table, run as the window would run it: a fresh field sheet (the window
// just started), into which the row's cells for fields 1, 2, 5, 6 and 8 are entered in that
// order, each as the user would paste it over the box's whole text: one user edit, no key
// filter, the text up to its first line break and no more than a box holds, money grouped as
// spreadsheets save it ("36,000.00") without its separators. An empty cell enters nothing. What the row gives
// is what the window then shows: the nine texts, and the text of every error box, in order.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "calc/field_sheet.h"
#include "tables/columns.h"
#include "tables/record_batch.h"

namespace tables {

// What a box holds after the cell is pasted over its whole text: the text before the first
// CR or LF, cut to ui::form::kMaxTextLength code units where it is longer, never between the two
// halves of a surrogate pair.
std::u16string_view PastedIntoBox(std::u16string_view cell);

// The cells for kInputFields, in that order; an empty one for a missing column or cell.
using InputCells = std::array<std::u16string_view, kInputFields.size()>;

// The record's cells for kInputFields as the plan finds them, unquoted (into scratch where they
// must be rebuilt).
InputCells InputCellsOf(const ColumnPlan& plan, const RecordBatch& batch, const RecordSpan& record,
                        std::array<std::u16string, kInputFields.size()>& scratch);

class RowSheet {
 public:
  explicit RowSheet(const InputCells& cells);
  RowSheet(const RowSheet&) = delete;
  RowSheet& operator=(const RowSheet&) = delete;

  const std::u16string& Text(int field) const { return sheet_.Text(field); }
  // The error boxes' texts (ui::form::DescribeError), in the order they came.
  const std::vector<std::u16string>& Reports() const { return reports_; }
  // Appends them to out as the reports column holds them: one after another, separated by a
  // space.
  void AppendReports(std::u16string& out) const;

 private:
  calc::FieldSheet sheet_;
  std::vector<std::u16string> reports_;
};

}  // namespace tables
