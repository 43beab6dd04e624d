#pragma once

// The C++ side of how texts cross between a module and the page's script (module_text.js): as
// UTF-16 code units in the module's memory. A text this side gives back stays in one buffer
// until the next call that gives one; the script reads its length from quenlor_given_length.

#include <string>
#include <string_view>

namespace ui::web {

const char16_t* Give(std::u16string text);

inline std::u16string_view View(const char16_t* text, int length) {
  return {text, static_cast<std::size_t>(length)};
}

}  // namespace ui::web
