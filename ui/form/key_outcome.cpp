/*
 * Decides the effect of a key press in stages: classification, the field's filter, then the
 * single-line rules of ActionOf. OutcomeOf settles presses that carry no character and hands the
 * rest to OutcomeOfTyped, which shells with a ready character call directly.
 */
#include "ui/form/key_outcome.h"

#include "ui/form/edit_rules.h"

namespace ui::form {

KeyOutcome OutcomeOf(const SheetBinding& binding, int field, const KeyEvent& event) {
  using Kind = TypedKey::Kind;
  const TypedKey typed = ClassifyKey(event);
  switch (typed.kind) {
    case Kind::kNothing:
      return KeyOutcome::kDrop;
    case Kind::kKey:
      return KeyOutcome::kBoxActs;
    case Kind::kEditMenu:
      return KeyOutcome::kEditMenu;
    case Kind::kCharacter:
      break;
  }
  return OutcomeOfTyped(binding, field, typed.character);
}

KeyOutcome OutcomeOfTyped(const SheetBinding& binding, int field, char16_t typed) {
  // Comes before KeyPress, since a result field has no filter to ask.
  if (binding.IsResult(field)) return KeyOutcome::kBoxActs;
  // A filter passes the key as typed or drops it.
  const char16_t passed = binding.KeyPress(field, typed);
  // 0 is the filter's refusal; a control character that passes, such as Enter, is still dropped
  // below.
  if (passed == 0) return KeyOutcome::kDrop;
  switch (ActionOf(passed)) {
    case TypedAction::kNothing:
      return KeyOutcome::kDrop;
    case TypedAction::kEraseBack:
      return KeyOutcome::kEraseBack;
    case TypedAction::kInsert:
      break;
  }
  return KeyOutcome::kBoxActs;
}

}  // namespace ui::form
