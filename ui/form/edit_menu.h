#pragma once

#include <span>
#include <string_view>

namespace ui::form {

// The standard edit menu of a text control: Undo, a separator, Cut, Copy, Paste, Delete, a
// separator, Select All. It shows only the shortcuts that work in the boxes: Ctrl with a letter
// reaches an amount box as a typed control character and is dropped there.
enum class EditCommand { kUndo, kCut, kCopy, kPaste, kDelete, kSelectAll };

// A shortcut shown beside a command, as Shift, Ctrl and one key.
struct ShownShortcut {
  enum class Key { kNone, kDelete, kInsert };
  Key key = Key::kNone;
  bool shift = false;
  bool ctrl = false;
};

struct EditMenuEntry {
  bool separator;
  EditCommand command;        // not for a separator
  std::u16string_view label;  // "&" before the mnemonic
  std::string_view name;      // a fixed name to find the entry by: "edit-undo", ...
  ShownShortcut shortcut;
};

std::span<const EditMenuEntry> EditMenuEntries();

// What a command needs to know of its control right now.
struct EditState {
  bool read_only = false;
  bool can_undo = false;
  bool has_selection = false;
  bool clipboard_has_text = false;
  bool has_text = false;
  bool all_selected = false;
};

// Whether the command can act; one that cannot is shown greyed. A read-only control greys
// every command that would change its text.
bool CanAct(EditCommand command, const EditState& state);

}  // namespace ui::form
