#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace ui::form {

// How a face at a character height serves a text that must fit its box: not at all (a glyph is
// missing), too wide (a line wraps), or whole.
enum class FontFit { kUnusable, kTooWide, kFits };

struct FontChoice {
  std::u16string_view face;
  int pixels;
  bool operator==(const FontChoice&) const = default;
};

// The smallest character height, in pixels at 96 pixels per inch, that the help text is made
// smaller to: below it the Chinese characters are hard to read.
inline constexpr int kSmallestHelpTextPixels = 12;

// The face and character height for a text whose lines must each show whole, as the help text's
// schedule rows, which read wrongly once they wrap: from the largest height down to the
// smallest, at each height the faces in order (the described face first), the first that fits,
// so that a smaller height is taken only where no face fits at a larger one. Where none fits
// even at the smallest height, the first usable face at that height; where no face is usable,
// the last at the largest height. fit is asked once at most for each face and height.
FontChoice FittingFont(std::span<const std::u16string_view> faces, int largest, int smallest,
                       const std::function<FontFit(std::u16string_view face, int pixels)>& fit);

}  // namespace ui::form
