#pragma once

#include <string>
#include <string_view>

namespace ui::form {

// The application's title, the caption of every error box, from the full path of the program
// file: the part after the last path separator ("\" or "/"), cut before its first ".", and
// every character after the first in lower case (LowerCase); the first keeps its case.
// TAXTOOL.EXE gives "Taxtool", my.tax.tool.exe "my", RunMe "Runme", /usr/bin/Quenlor "Quenlor".
std::u16string DefaultTitle(std::u16string_view program_path);

// The part of a path after its last "\" or "/".
std::u16string_view FileNameOf(std::u16string_view path);

// One UTF-16 code unit in lower case. Lowered are the capitals of ASCII, of Latin-1 (À to Þ
// but ×), of Latin Extended-A (Ā to ž, with İ to i and Ÿ to ÿ), of Greek (Ά to Ϋ), of Cyrillic
// (Ѐ to Я) and the full-width Latin ones (Ａ to Ｚ); every other code unit is its own lower case.
char16_t LowerCase(char16_t c);

}  // namespace ui::form
