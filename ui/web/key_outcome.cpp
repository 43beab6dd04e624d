#include "ui/web/key_outcome.h"

#include "ui/form/edit_rules.h"

namespace ui::web {

KeyOutcome OutcomeOf(const form::SheetBinding& binding, int field, const form::KeyEvent& event) {
  using Kind = form::TypedKey::Kind;
  const form::TypedKey typed = form::ClassifyKey(event);
  switch (typed.kind) {
    case Kind::kNothing:
      return KeyOutcome::kDrop;
    case Kind::kKey:
    case Kind::kEditMenu:  // the browser's own edit menu opens on both presses
      return KeyOutcome::kBrowser;
    case Kind::kCharacter:
      break;
  }
  // A result box has no key filter: it takes no typing, and its Ctrl+C and Ctrl+A act.
  if (binding.IsResult(field)) return KeyOutcome::kBrowser;
  const char16_t passed = binding.KeyPress(field, typed.character);
  if (passed == 0) return KeyOutcome::kDrop;
  switch (form::ActionOf(passed)) {
    case form::TypedAction::kNothing:
      return KeyOutcome::kDrop;
    case form::TypedAction::kEraseBack:
      return KeyOutcome::kEraseBack;
    case form::TypedAction::kInsert:
      break;
  }
  return KeyOutcome::kBrowser;
}

}  // namespace ui::web
