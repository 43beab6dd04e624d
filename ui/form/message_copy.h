#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ui/form/typed_key.h"

namespace ui::form {

// Ctrl+C in a message box copies the box as a Windows message box does: its caption, its text
// and its buttons, each after a line of 27 dashes, the buttons' texts each followed by three
// spaces, a closing line of dashes, every line ended by line_break ("\r\n" where the clipboard
// wants that, "\n" elsewhere; line breaks inside the text become line_break too).
std::u16string MessageCopyText(std::u16string_view caption, std::u16string_view text,
                               std::span<const std::u16string_view> buttons, std::u16string_view line_break);

// Whether the press is the one that copies a message box: Ctrl+C.
bool CopiesMessage(const KeyEvent& event);

}  // namespace ui::form
