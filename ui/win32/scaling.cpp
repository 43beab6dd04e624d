/*
 * Derives the window's scale from a trial font's measured line height, not from dpi directly.
 */
#include "ui/win32/scaling.h"

#include "ui/form/window_description.h"
#include "ui/win32/fonts.h"

namespace ui::win32 {

Scale ScaleFor(UINT dpi) {
  const form::WindowDescription& window = form::MainWindow();
  const auto described = static_cast<UINT>(window.pixels_per_inch);
  if (dpi == described) return {};
  const GdiFont font = CreateRoleFont(window.font, Scale{static_cast<int>(dpi), static_cast<int>(described)});
  const int line = LineHeight(font.Get());
  const int described_line = form::DescribedFont(window.font).line_height;
  if (line == described_line) return {};
  // A line of 20 against a described 13 turns 100 into 154, whatever the dpi ratio.
  return {line, described_line};
}

}  // namespace ui::win32
