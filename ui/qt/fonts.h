#pragma once

#include <QFont>

namespace ui {

// The window is laid out for faces that Linux lacks; these stand in for them.

// "System" at a character height of 15 pixels.
QFont SystemFont();
// font for the program's own texts (captions, the help text, its title), whose every character
// the face holds: no fallback faces are looked up for them, which saves a sixth of the start-up.
QFont FixedTextFont(QFont font);
// The help text's: the system face, as large as keeps each row of the text on one line.
QFont HelpTextFont();
// "黑体" (SimHei) at 32 pixels, antialiased: the help title.
QFont HeitiFont();
// The toolkit's own texts (the error box, the edit menu) in the window's face at the size the
// toolkit chose: every box starts laid out in this font, and one face serves the whole program.
QFont ToolkitFont(QFont font);
// "Tahoma" at 11 pixels: the window's own font, which no control uses.
QFont WindowFont();

}  // namespace ui
