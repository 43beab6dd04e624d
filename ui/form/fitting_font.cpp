/*
 * Tries heights downwards, and at each height the faces in order, until the caller's fit function
 * accepts a pair, keeping a fallback for when none is accepted.
 */
#include "ui/form/fitting_font.h"

#include <algorithm>
#include <optional>

namespace ui::form {

FontChoice FittingFont(std::span<const std::u16string_view> faces, int largest, int smallest,
                       const std::function<FontFit(std::u16string_view face, int pixels)>& fit) {
  // With smallest above largest, the loop still runs once, at largest.
  smallest = std::min(smallest, largest);
  std::optional<FontChoice> usable_at_smallest;
  for (int pixels = largest; pixels >= smallest; --pixels) {
    for (std::u16string_view face : faces) {
      const FontFit result = fit(face, pixels);
      if (result == FontFit::kFits) return {face, pixels};
      // Keeps the first face that is merely too wide, so the order of faces decides the fallback
      // too.
      if (result == FontFit::kTooWide && pixels == smallest && !usable_at_smallest) {
        usable_at_smallest = FontChoice{face, pixels};
      }
    }
  }
  if (usable_at_smallest) return *usable_at_smallest;
  // An empty list has no last element to take, so it gives an empty face name.
  return {faces.empty() ? std::u16string_view() : faces.back(), largest};
}

}  // namespace ui::form
