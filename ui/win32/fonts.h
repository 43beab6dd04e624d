#pragma once

#include "ui/form/font_roles.h"
#include "ui/win32/gdi_font.h"
#include "ui/win32/scaling.h"

namespace ui::win32 {

// The font of a role at the window's scale, in the first of the role's stand-in faces that has
// a glyph for every character the window sets in that role (a raster face never counts: the
// system font of most editions has no Chinese), else in the last of them. Throws
// std::system_error where no font can be made.
GdiFont CreateRoleFont(form::FontRole role, const Scale& scale);

// Sets the help text's font in the multi-line edit control, which must be at its place already,
// and gives it: the largest, at most the stand-in's height scaled, in which the control shows
// every line whole, of the stand-in faces that have every glyph of the help text; the described
// face first at each height (form::FittingFont). Throws std::system_error where no font can be
// made.
GdiFont SetHelpTextFont(HWND memo, const Scale& scale);

// The line height of a font, in pixels: its ascent and descent.
int LineHeight(HFONT font);

}  // namespace ui::win32
