#pragma once

#include <QFont>

namespace ui {

// Stand-ins for the faces the window was drawn for, which Linux lacks.

// "System" at a character height of 15 pixels, with the 16-pixel line the boxes' heights
// follow from.
QFont SystemFont();
// "黑体" (SimHei) at 32 pixels, antialiased: the help title.
QFont HeitiFont();
// "Tahoma" at 11 pixels: the window's own font, which no control uses.
QFont WindowFont();

}  // namespace ui
