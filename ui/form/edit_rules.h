#pragma once

#include <string_view>

namespace ui::form {

// A box holds at most 32767 code units, as an edit box does by default: a toolkit needs
// seconds to lay out a line of millions of characters, and the window would freeze on every
// key. Longer pastes are cut there; the cut text fails when read like any other.
inline constexpr int kMaxTextLength = 32767;

// What a paste puts into a box: the clipboard's text up to its first line break, as a
// single-line box takes it.
std::u16string_view PastedText(std::u16string_view clipboard);
// Whether that paste edits the box at all: nothing pasted over no selection changes nothing.
bool PasteEdits(std::u16string_view pasted, bool has_selection);

// What an input box does with a typed character that its key filter let through.
enum class TypedAction {
  kInsert,     // at the caret, or over the selection
  kEraseBack,  // Backspace (8, also Ctrl+H): the selection, or the character before the caret
  kNothing,    // any other control character (Enter, Escape) does nothing to a single line
};
TypedAction ActionOf(char16_t passed);

}  // namespace ui::form
