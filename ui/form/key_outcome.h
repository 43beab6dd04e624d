#pragma once

#include "ui/form/sheet_binding.h"
#include "ui/form/typed_key.h"

namespace ui::form {

// What a box does with a key press, decided once for every shell: the classification of the
// press, the field's key filter for a typed character, and what a single-line box does with a
// character that passed. A result box has no key filter: it takes every press as a read-only
// text box does, so that its Ctrl+C and Ctrl+A act and typing changes nothing.
enum class KeyOutcome {
  kBoxActs,    // the box acts as any text box does: types the character, deletes, moves, copies
  kDrop,       // nothing happens: a character the filter refused, Enter, Escape, Alt with a character
  kEraseBack,  // the selection, or the character before the caret, is erased
  kEditMenu,   // the edit menu opens at the caret (Shift+F10, the menu key)
};

// A press described in the shared form.
KeyOutcome OutcomeOf(const SheetBinding& binding, int field, const KeyEvent& event);
// A character that the platform has already derived from the press, as Windows delivers it.
KeyOutcome OutcomeOfTyped(const SheetBinding& binding, int field, char16_t typed);

}  // namespace ui::form
