#include "ui/form/title.h"

namespace ui::form {

namespace {

// Latin Extended-A pairs each capital with the small letter after it, except in the two runs
// Ĺ to ň and Ź to ž, where the capital has the odd code; ĸ and ŉ have no capital.
char16_t LatinExtendedALower(char16_t c) {
  if (c == 0x0130) return u'i';
  if (c == 0x0178) return 0x00FF;
  const bool odd_capitals = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
  if (c == 0x0138 || c == 0x0149 || c == 0x017F) return c;
  if (odd_capitals) return c % 2 == 1 ? static_cast<char16_t>(c + 1) : c;
  return c % 2 == 0 ? static_cast<char16_t>(c + 1) : c;
}

char16_t GreekLower(char16_t c) {
  if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) return static_cast<char16_t>(c + 0x20);
  if (c == 0x0386) return 0x03AC;
  if (c >= 0x0388 && c <= 0x038A) return static_cast<char16_t>(c + 0x25);
  if (c == 0x038C) return 0x03CC;
  if (c == 0x038E || c == 0x038F) return static_cast<char16_t>(c + 0x3F);
  return c;
}

}  // namespace

char16_t LowerCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
  if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x0100 && c <= 0x017F) return LatinExtendedALower(c);
  if (c >= 0x0386 && c <= 0x03AB) return GreekLower(c);
  if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 0x50);
  if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 0x20);
  if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<char16_t>(c + 0x20);
  return c;
}

std::u16string_view FileNameOf(std::u16string_view path) {
  const std::size_t separator = path.find_last_of(u"\\/");
  return separator == std::u16string_view::npos ? path : path.substr(separator + 1);
}

std::u16string DefaultTitle(std::u16string_view program_path) {
  std::u16string name(FileNameOf(program_path));
  name.resize(std::min(name.size(), name.find(u'.')));
  for (std::size_t i = 1; i < name.size(); ++i) name[i] = LowerCase(name[i]);
  return name;
}

}  // namespace ui::form
