/*
 * User text enters the sheet through UserEdit; the callbacks set in the constructor carry the
 * sheet's texts to the boxes and its errors to the report.
 */
#include "ui/form/sheet_binding.h"

#include <utility>

namespace ui::form {

SheetBinding::SheetBinding(const std::array<BoxView*, calc::kFieldCount>& boxes, ErrorReport& report)
    : boxes_(boxes) {
  for (int field = 1; field <= calc::kFieldCount; ++field) boxes_[field - 1]->ShowText(sheet_.Text(field));
  // The first announcement clears editing_, so a later write to the edited field does reach its
  // box.
  sheet_.OnTextChanged = [this](int field, const std::u16string& text) {
    // The sheet announces the user's own text first; the box holds it already.
    if (std::exchange(editing_, 0) == field) return;
    boxes_[static_cast<std::size_t>(field - 1)]->ShowText(text);
  };
  sheet_.OnError = [&report](const calc::CalcError& error) { report.ReportError(DescribeError(error)); };
}

char16_t SheetBinding::KeyPress(int field, char16_t key) const { return sheet_.KeyPress(field, key); }

bool SheetBinding::UserEdit(int field, std::u16string_view text) {
  if (IsResult(field)) return false;
  const int outer = std::exchange(editing_, field);
  const bool accepted = sheet_.UserEdit(field, std::u16string(text));
  // Puts back an outer edit's mark, and clears this one if the sheet announced nothing.
  editing_ = outer;
  return accepted;
}

}  // namespace ui::form
