#pragma once

// The field sheet bound to the nine boxes of a window, for any toolkit: the shell hands the
// binding every typed character and every user edit of a box, and the binding shows in the
// boxes the texts the sheet writes and reports the errors that end the sheet's runs. A shell
// implements BoxView for each box and ErrorReport once; it never touches OnTextChanged or
// OnError itself.

#include <array>
#include <string>
#include <string_view>

#include "calc/field_sheet.h"
#include "ui/form/error_text.h"

namespace ui::form {

// What the binding asks of a box.
class BoxView {
 public:
  // Shows a text the program wrote, without reporting it back as a user edit. A text the box
  // holds already should leave it untouched, so that its undo history and caret survive.
  virtual void ShowText(std::u16string_view text) = 0;

 protected:
  ~BoxView() = default;
};

// The application's error report: a modal box with the message, after which the program goes
// on where it was.
class ErrorReport {
 public:
  virtual void ReportError(const ErrorMessage& error) = 0;

 protected:
  ~ErrorReport() = default;
};

class SheetBinding {
 public:
  // Shows each field's text in its box (field N in boxes[N - 1]); runs nothing. The boxes and
  // the report must outlive the binding.
  SheetBinding(const std::array<BoxView*, calc::kFieldCount>& boxes, ErrorReport& report);
  SheetBinding(const SheetBinding&) = delete;
  SheetBinding& operator=(const SheetBinding&) = delete;

  // A typed character for the field's key filter; gives it back, or 0 to drop it.
  char16_t KeyPress(int field, char16_t key) const;
  // The user left the box with this text: the sheet runs the field's chain before this returns,
  // showing every text it writes in the other boxes, and reporting an error once where a run
  // ends in one. The edited box itself is not told its own text again. Refused on a result field.
  bool UserEdit(int field, std::u16string_view text);

  // Whether the field is written by the chain alone.
  bool IsResult(int field) const { return sheet_.Field(field).is_result; }
  const calc::FieldSheet& Sheet() const { return sheet_; }

 private:
  calc::FieldSheet sheet_;
  std::array<BoxView*, calc::kFieldCount> boxes_;
  int editing_ = 0;  // the field whose user edit is being stored, not to be echoed to its box
};

}  // namespace ui::form
