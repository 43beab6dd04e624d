/*
 * Runs one record through a fresh field sheet. InputCellsOf picks and unquotes the cells the plan
 * names, and the RowSheet constructor enters them in the order of kInputFields, gathering the
 * error texts on the way.
 */
#include "tables/row_sheet.h"

#include "calc/unicode_text.h"
#include "tables/grouped_money.h"
#include "ui/form/edit_rules.h"
#include "ui/form/error_text.h"

namespace tables {

std::u16string_view PastedIntoBox(std::u16string_view cell) {
  std::u16string_view pasted = ui::form::PastedText(cell);
  constexpr auto kLimit = static_cast<std::size_t>(ui::form::kMaxTextLength);
  if (pasted.size() > kLimit) {
    // If the last unit that fits is a high surrogate, its other half would be cut off, so the cut
    // falls one unit earlier.
    const bool splits_pair = calc::IsHighSurrogate(pasted[kLimit - 1]);
    pasted = pasted.substr(0, splits_pair ? kLimit - 1 : kLimit);
  }
  return pasted;
}

RowSheet::RowSheet(const InputCells& cells) {
  // The handler holds this object's address, so a copy's sheet would report into the original.
  sheet_.OnError = [this](const calc::CalcError& error) {
    reports_.push_back(ui::form::DescribeError(error).text);
  };
  std::u16string scratch;
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    if (cells[i].empty()) continue;
    sheet_.UserEdit(kInputFields[i], std::u16string(WithoutGrouping(PastedIntoBox(cells[i]), scratch)));
  }
}

void RowSheet::AppendReports(std::u16string& out) const {
  for (std::size_t i = 0; i < reports_.size(); ++i) {
    if (i > 0) out += u' ';
    out += reports_[i];
  }
}

// The cells may point into batch or scratch, so both must outlive them; each field has its own
// string, or a later cell would overwrite an earlier one.
InputCells InputCellsOf(const ColumnPlan& plan, const RecordBatch& batch, const RecordSpan& record,
                        std::array<std::u16string, kInputFields.size()>& scratch) {
  InputCells cells{};
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    const int column = plan.ColumnOf(kInputFields[i]);
    if (column >= 0 && static_cast<std::uint32_t>(column) < record.cell_count)
      cells[i] = CellValue(batch.Raw(record, static_cast<std::size_t>(column)), scratch[i]);
  }
  return cells;
}

}  // namespace tables
