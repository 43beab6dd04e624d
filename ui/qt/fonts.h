#pragma once

#include <QFont>

#include "ui/form/font_roles.h"

namespace ui::qt {

// The font of a role, in this platform's stand-ins for the described faces.
QFont FontFor(form::FontRole role);
// font for the program's own texts (captions, the help text, its title), whose every character
// the face holds: no fallback faces are looked up for them, which saves a sixth of the start-up.
QFont FixedTextFont(QFont font);
// The toolkit's own texts (the error box, the edit menu) in the boxes' face at the size the
// toolkit chose: every box starts laid out in this font, and one face serves the whole program.
QFont ToolkitFont(QFont font);

}  // namespace ui::qt
