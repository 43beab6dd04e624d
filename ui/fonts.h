#pragma once

#include <QFont>
#include <QStringList>

namespace ui {

// Stand-ins for the faces the window was drawn for, which Linux lacks.

// "System" at a character height of 15 pixels.
QFont SystemFont();
// font at its own pixel size or the largest smaller one at which every line is at most width
// pixels wide (no smaller than 8 pixels).
QFont FittingFont(QFont font, const QStringList& lines, int width);
// "黑体" (SimHei) at 32 pixels, antialiased: the help title.
QFont HeitiFont();
// "Tahoma" at 11 pixels: the window's own font, which no control uses.
QFont WindowFont();

}  // namespace ui
