#pragma once

#include "ui/form/sheet_binding.h"
#include "ui/form/typed_key.h"

namespace ui::web {

// What a box of the page does with a key press, decided by the shared rules: the
// classification of the press, the field's key filter for a typed character, and what an input
// box does with a character that passed.
enum class KeyOutcome {
  kBrowser,    // the browser acts as for any text box: it types, deletes, moves, copies, opens its menu
  kDrop,       // nothing happens: a character the filter refused, Enter, Escape, Alt with a character
  kEraseBack,  // the selection, or the character before the caret, is erased
};

KeyOutcome OutcomeOf(const form::SheetBinding& binding, int field, const form::KeyEvent& event);

}  // namespace ui::web
