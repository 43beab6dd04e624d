#pragma once

#include <string_view>

namespace calc {

// The key filter of the input fields, judging one typed character (a UTF-16 code unit)
// against the field's whole current text: Backspace, Enter, Escape and the
// digits pass; "." passes only where the text holds no "." yet; everything else gives 0, which
// discards the key. That includes the control characters of shortcuts such as Ctrl+V (22).
// A selection the key would replace plays no part.
char16_t KeyFilter(char16_t key, std::u16string_view text);

}  // namespace calc
