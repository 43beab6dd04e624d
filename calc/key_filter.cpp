/*
 * Passes control keys and digits without consulting the text; only "." needs it, to refuse a
 * second one.
 */
#include "calc/key_filter.h"

#include "calc/key_codes.h"

namespace calc {

char16_t KeyFilter(char16_t key, std::u16string_view text) {
  if (key == kBackspace || key == kEnter || key == kEscape || (key >= u'0' && key <= u'9')) return key;
  if (key == u'.' && text.find(u'.') == std::u16string_view::npos) return key;
  return 0;
}

}  // namespace calc
