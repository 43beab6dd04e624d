/*
 * Keeps the edit menu as one constant table and decides from a snapshot of the control's state
 * which commands are enabled. The two parts meet in the EditCommand value: a command added to the
 * table also needs a case in CanAct, or it stays greyed.
 */
#include "ui/form/edit_menu.h"

namespace ui::form {

namespace {

using Key = ShownShortcut::Key;

// A separator's empty command has the same value as kUndo, so separator has to be tested before
// command is used.
constexpr EditMenuEntry kEntries[] = {
    {false, EditCommand::kUndo, u"&Undo", "edit-undo", {}},
    {true, {}, {}, {}, {}},
    {false, EditCommand::kCut, u"Cu&t", "edit-cut", {Key::kDelete, true, false}},
    {false, EditCommand::kCopy, u"&Copy", "edit-copy", {Key::kInsert, false, true}},
    {false, EditCommand::kPaste, u"&Paste", "edit-paste", {Key::kInsert, true, false}},
    {false, EditCommand::kDelete, u"&Delete", "edit-delete", {Key::kDelete, false, false}},
    {true, {}, {}, {}, {}},
    {false, EditCommand::kSelectAll, u"Select &All", "select-all", {}},
};

}  // namespace

std::span<const EditMenuEntry> EditMenuEntries() { return kEntries; }

bool CanAct(EditCommand command, const EditState& state) {
  const bool editable = !state.read_only;
  switch (command) {
    case EditCommand::kUndo:
      return editable && state.can_undo;
    case EditCommand::kCut:
    case EditCommand::kDelete:
      return editable && state.has_selection;
    case EditCommand::kCopy:
      return state.has_selection;
    case EditCommand::kPaste:
      return editable && state.clipboard_has_text;
    case EditCommand::kSelectAll:
      return state.has_text && !state.all_selected;
  }
  // Reached by a command without a case above, which therefore counts as unable to act.
  return false;
}

}  // namespace ui::form
