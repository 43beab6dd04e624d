#pragma once

#include <windows.h>

#include "ui/form/window_description.h"

namespace ui::win32 {

// How much the window is scaled on a screen: the window font is scaled to the screen's
// resolution, and where its line then differs from the described one, every place, size and
// font of the window is scaled by the ratio of the new line to the described line.
struct Scale {
  int numerator = 1;
  int denominator = 1;
  int operator()(int value) const { return MulDiv(value, numerator, denominator); }
  // A place scaled by its edges, not by its left and its width apart, which round apart: two
  // controls that meet at the described resolution meet at every scale, without overlapping.
  RECT operator()(const form::Rect& place) const {
    return {(*this)(place.left), (*this)(place.top), (*this)(place.Right()), (*this)(place.Bottom())};
  }
};

// The scale at dpi pixels per inch; none at the resolution the window is described at.
Scale ScaleFor(UINT dpi);

}  // namespace ui::win32
