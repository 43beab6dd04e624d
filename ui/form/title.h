#pragma once

#include <QString>

namespace ui {

// The application's title, the caption of every error box, from the full path of the program
// file: the part after the last path separator ("\" or "/"), cut before its first ".", and
// every character after the first in lower case; the first keeps its case. TAXTOOL.EXE gives
// "Taxtool", my.tax.tool.exe "my", RunMe "Runme", /usr/bin/Quenlor "Quenlor".
QString DefaultTitle(const QString& program_path);

// The part of a path after its last "\" or "/".
QString FileNameOf(const QString& path);

}  // namespace ui
