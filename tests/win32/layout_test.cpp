// The window's places, sizes, styles and fonts against the shared description, at the screen's
// resolution: run in prefixes of 96, 144 and 192 pixels per inch.
#include <gtest/gtest.h>

#include <string>

#include "program_driver.h"
#include "ui/form/window_description.h"
#include "ui/win32/control_ids.h"

namespace win32_test {
namespace {

using ui::form::Control;
using ui::form::ControlKind;

// The scale measured here, apart from the program: the window font at the screen's resolution,
// its line against the described 13 pixels.
struct Ratio {
  int line = 13;
  int Of(int value) const { return MulDiv(value, line, 13); }
};

Ratio MeasuredRatio() {
  const UINT dpi = GetDpiForSystem();
  if (dpi == 96) return {};
  HFONT font = CreateFontW(-MulDiv(11, static_cast<int>(dpi), 96), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                           DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return {metrics.tmHeight};
}

std::string NameOf(const Control& control) {
  std::string name;
  for (char16_t unit : ui::form::ControlName(control)) name += static_cast<char>(unit);
  return name;
}

TEST(Layout, EveryControlAtItsDescribedPlaceScaledToTheScreen) {
  RunningProgram program;
  const Ratio ratio = MeasuredRatio();
  std::printf("%u pixels per inch, window font line %d\n", GetDpiForSystem(), ratio.line);
  const RECT client = ClientOf(program.Window());
  const ui::form::Size described = ui::form::MainWindow().client;
  EXPECT_EQ(client.right, ratio.Of(described.width));
  EXPECT_EQ(client.bottom, ratio.Of(described.height));
  for (const Control& control : ui::form::MainWindow().controls) {
    SCOPED_TRACE(NameOf(control));
    HWND handle = GetDlgItem(program.Window(), ui::win32::ControlId(control));
    ASSERT_NE(handle, nullptr);
    const RECT place = PlaceOf(handle);
    EXPECT_EQ(place.left, ratio.Of(control.place.left));
    EXPECT_EQ(place.top, ratio.Of(control.place.top));
    EXPECT_EQ(place.right - place.left, ratio.Of(control.place.width));
    EXPECT_EQ(place.bottom - place.top, ratio.Of(control.place.height));
  }
}

TEST(Layout, BoxStylesFollowTheDescription) {
  RunningProgram program;
  for (const Control& control : ui::form::MainWindow().controls) {
    if (control.kind == ControlKind::kLabel) continue;
    SCOPED_TRACE(NameOf(control));
    HWND handle = GetDlgItem(program.Window(), ui::win32::ControlId(control));
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_EXSTYLE));
    EXPECT_EQ((style & ES_RIGHT) != 0, control.alignment == ui::form::Alignment::kRight);
    EXPECT_EQ((style & ES_READONLY) != 0, control.read_only);
    EXPECT_EQ((style & ES_NUMBER) != 0, control.numbers_only) << std::hex << style;
    // An EDIT takes WS_BORDER out of its window style and draws the line itself.
    EXPECT_EQ((ex_style & WS_EX_CLIENTEDGE) != 0, control.border == ui::form::Border::kSunken);
    EXPECT_EQ((style & WS_VSCROLL) != 0, control.scroll_bars == ui::form::ScrollBars::kVertical);
    EXPECT_EQ((style & ES_MULTILINE) != 0, control.kind == ControlKind::kMemo);
    EXPECT_NE(style & WS_TABSTOP, 0u);
  }
  const auto window_style = static_cast<DWORD>(GetWindowLongPtrW(program.Window(), GWL_STYLE));
  EXPECT_EQ(window_style & WS_OVERLAPPEDWINDOW, static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
  EXPECT_EQ(GetWindow(program.Window(), GW_OWNER), nullptr)
      << "the main window is unowned: its own taskbar button";
}

}  // namespace
}  // namespace win32_test
