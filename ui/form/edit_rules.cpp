/*
 * Holds the rules for text entering a single-line box, both pasted and typed.
 */
#include "ui/form/edit_rules.h"

#include "calc/key_codes.h"

namespace ui::form {

std::u16string_view PastedText(std::u16string_view clipboard) {
  // Without a line break the search gives npos and substr takes the whole text; "12\r\n34" gives
  // "12".
  return clipboard.substr(0, clipboard.find_first_of(u"\r\n"));
}

bool PasteEdits(std::u16string_view pasted, bool has_selection) { return !pasted.empty() || has_selection; }

TypedAction ActionOf(char16_t passed) {
  // Tested first, because Backspace (8) also lies in the control range below.
  if (passed == calc::kBackspace) return TypedAction::kEraseBack;
  if (passed < 0x20 || passed == 0x7f) return TypedAction::kNothing;
  return TypedAction::kInsert;
}

}  // namespace ui::form
