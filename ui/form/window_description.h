#pragma once

// The main window as data, for every shell to build its window from: the window itself and its
// twenty controls, with their places at 96 pixels per inch, relative to the client area. Nothing
// here draws or knows a toolkit; a shell maps each entry to its own widgets.
//
// Every box (kEdit) is a single line that scrolls sideways with the caret, switches the input
// method off, selects its whole text when it gets the focus other than by a click, shows its
// selection only while it has the focus, and has the standard edit menu. No control moves or
// grows when the window does: each keeps its place against the top-left corner.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form/font_roles.h"

namespace ui::form {

struct Size {
  int width, height;
};

struct Rect {
  int left, top, width, height;
  constexpr int Right() const { return left + width; }  // the first column past it
  constexpr int Bottom() const { return top + height; }
};

enum class ColourRole {
  kTransparent,   // paints no background of its own
  kButtonFace,    // the system's face colour of buttons and dialogs
  kWindowColour,  // the system's window colour, behind text
};

enum class ControlKind { kEdit, kMemo, kLabel };

enum class Border {
  kNoBorder,
  kSunken,  // the system's standard edit border
  kFlat,    // a plain one-pixel line
};

enum class Alignment { kLeft, kRight };

enum class ScrollBars { kNoScrollBars, kVertical };

inline constexpr int kNoTabStop = -1;

struct Control {
  ControlKind kind;
  int number;  // the N of its name: box EditN shows field N
  Rect place;
  std::u16string_view text;  // a box's initial text, a label's caption; the help text is HelpLines()
  FontRole font;
  int tab_index;  // from 0, in focus order; kNoTabStop for a control that never takes the focus
  Border border;
  bool read_only;
  bool numbers_only;  // typing would accept digits only
  Alignment alignment;
  ColourRole background;
  ScrollBars scroll_bars;
  bool word_wrap;
  int named_by;  // the number of the label that names it to the user; 0 for none
};

struct WindowDescription {
  std::u16string_view name;
  std::u16string_view class_name;
  std::u16string_view caption;
  Size client;
  ColourRole colour;
  FontRole font;
  int pixels_per_inch;                // at which the places are given
  std::span<const Control> controls;  // those that take the focus in tab order, then the labels
};

const WindowDescription& MainWindow();

// "Edit1", "Memo1", "Label7".
std::u16string ControlName(const Control& control);

// The control of that kind and number, or null.
const Control* FindControl(ControlKind kind, int number);
// Box N, which shows field N (1 to 9).
const Control& Box(int field);
// The label that names the control, or null.
const Control* CaptionOf(const Control& control);
// What the control is called for assistive technology: the text of the label that names it.
std::u16string_view AccessibleName(const Control& control);

// The controls that take the focus, in the order Tab moves through them.
std::vector<const Control*> TabOrder();
// Where the focus goes when the window is first activated: the first in tab order.
const Control& FirstFocus();

// The height a box takes from its font: the font's line plus 8 pixels with the sunken border,
// plus 6 with the flat one.
int AutomaticHeight(const Control& box);

}  // namespace ui::form
