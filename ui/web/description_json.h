#pragma once

#include <string>

namespace ui::web {

// The window's description as the page draws it, in JSON: the window's caption, client size,
// colour and font; every control in the description's order (those that take the focus in tab
// order, then the labels) with its name ("Edit1"), kind ("edit", "memo", "label"), number,
// place, text (the help text's lines joined by "\n"), font (the faces to ask for, in order, and
// the size in pixels), border ("sunken", "flat", "none"), read-only, alignment, background
// ("button-face", "window", "transparent"), vertical scroll bar, word wrap, and the name of the
// label that names it (null for none); the first focus; the longest text a box holds; the mark
// a box shows at an end of its text that it hides (form::kCutMark); and the bit in which each
// modifier of a key press crosses to the binding, by its KeyboardEvent property
// (kDomModifierBits).
std::u16string DescriptionJson();

}  // namespace ui::web
