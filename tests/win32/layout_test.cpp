// The window's places, sizes, styles and fonts against the shared description, at the screen's
// resolution: run in prefixes of 96, 120, 144, 168 and 192 pixels per inch. The pixels are
// read from the screen, as the user sees them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "program_driver.h"
#include "ui/form/help_text.h"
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

HWND HandleOf(const RunningProgram& program, const Control& control) {
  return GetDlgItem(program.Window(), ui::win32::ControlId(control));
}

// Every edge is scaled, so that neighbours that meet as described meet on the screen.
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
    HWND handle = HandleOf(program, control);
    ASSERT_NE(handle, nullptr);
    const RECT place = PlaceOf(handle);
    EXPECT_EQ(place.left, ratio.Of(control.place.left));
    EXPECT_EQ(place.top, ratio.Of(control.place.top));
    EXPECT_EQ(place.right, ratio.Of(control.place.Right()));
    EXPECT_EQ(place.bottom, ratio.Of(control.place.Bottom()));
  }
}

// A caption ends where its box begins, and nothing overlaps anything.
TEST(Layout, NeighboursMeetWithoutOverlap) {
  RunningProgram program;
  const auto& controls = ui::form::MainWindow().controls;
  for (const Control& control : controls) {
    const RECT place = PlaceOf(HandleOf(program, control));
    for (const Control& other : controls) {
      if (&other == &control) continue;
      SCOPED_TRACE(NameOf(control) + " and " + NameOf(other));
      const RECT other_place = PlaceOf(HandleOf(program, other));
      RECT common{};
      EXPECT_FALSE(IntersectRect(&common, &place, &other_place))
          << "overlap at " << common.left << "," << common.top << " to " << common.right << ","
          << common.bottom;
      if (control.place.Right() == other.place.left) {
        EXPECT_EQ(place.right, other_place.left);
      }
    }
  }
}

// The outer line of a box's border, one colour on each side, and never the window's face, which
// is what shows where a caption or the window paints over it.
void ExpectWholeBorders(const RunningProgram& program, const char* when) {
  const Pixels pixels = ScreenPixels(program.Window());
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (const Control& control : ui::form::MainWindow().controls) {
    if (control.kind == ControlKind::kLabel) continue;
    SCOPED_TRACE(NameOf(control) + when);
    const RECT place = PlaceOf(HandleOf(program, control));
    struct Side {
      const char* name;
      int x0, y0, dx, dy, length;
    };
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    const Side sides[] = {
        {"left", place.left, place.top + 1, 0, 1, height - 2},
        {"right", place.right - 1, place.top + 1, 0, 1, height - 2},
        {"top", place.left + 1, place.top, 1, 0, width - 2},
        {"bottom", place.left + 1, place.bottom - 1, 1, 0, width - 2},
    };
    for (const Side& side : sides) {
      std::map<COLORREF, int> colours;
      for (int i = 0; i < side.length; ++i)
        ++colours[pixels.At(side.x0 + i * side.dx, side.y0 + i * side.dy)];
      EXPECT_EQ(colours.size(), 1u) << side.name << " border has " << colours.size() << " colours, "
                                    << std::hex << colours.begin()->first << " " << colours.rbegin()->first;
      EXPECT_EQ(colours.count(face), 0u) << side.name << " border shows the face colour at " << colours[face]
                                         << " of " << side.length << " pixels";
    }
  }
}

TEST(Layout, EveryBoxBorderIsWholeAlsoAfterAFullRedraw) {
  RunningProgram program;
  ExpectWholeBorders(program, "");
  RedrawWindow(program.Window(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  program.Settle();
  ExpectWholeBorders(program, ", redrawn");
}

// Every row of the help text, the schedules' widest among them, on one line of its own.
TEST(Layout, TheHelpTextShowsEachOfItsLinesWhole) {
  RunningProgram program;
  DWORD_PTR lines = 0;
  SendMessageTimeoutW(program.Memo(), EM_GETLINECOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &lines);
  EXPECT_EQ(lines, static_cast<DWORD_PTR>(ui::form::kHelpLineCount));
}

TEST(Layout, BoxStylesFollowTheDescription) {
  RunningProgram program;
  for (const Control& control : ui::form::MainWindow().controls) {
    if (control.kind == ControlKind::kLabel) continue;
    SCOPED_TRACE(NameOf(control));
    HWND handle = HandleOf(program, control);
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
