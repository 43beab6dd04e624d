/*
 * Replays one table row as user edits on a field sheet, cutting cells as a paste would be cut and
 * collecting the error texts the sheet raises.
 */
#include "ui/batch/row_run.h"

#include "ui/form/edit_rules.h"
#include "ui/form/error_text.h"

namespace ui::batch {

std::u16string_view PastedIntoBox(std::u16string_view cell) {
  std::u16string_view pasted = form::PastedText(cell);
  constexpr auto kLimit = static_cast<std::size_t>(form::kMaxTextLength);
  if (pasted.size() > kLimit) {
    // A cut after a high surrogate would leave half a character, so that unit goes too.
    const bool splits_pair = pasted[kLimit - 1] >= 0xD800 && pasted[kLimit - 1] <= 0xDBFF;
    pasted = pasted.substr(0, splits_pair ? kLimit - 1 : kLimit);
  }
  return pasted;
}

RowRun::RowRun(const InputCells& cells) {
  sheet_.OnError = [this](const calc::CalcError& error) {
    reports_.push_back(form::DescribeError(error).text);
  };
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    if (cells[i].empty()) continue;
    sheet_.UserEdit(kInputFields[i], std::u16string(PastedIntoBox(cells[i])));
  }
}

}  // namespace ui::batch
