/*
 * Holds the main window as one constant table and answers questions about it by scanning that
 * table. Lookups match kind and number together, and a control's caption is found by following its
 * named_by number to a label. The pointers and references handed out lead into the table, which
 * lives as long as the program, so callers may keep them and free nothing. The table never
 * changes, so the calls need no order.
 */
#include "ui/form/window_description.h"

#include <algorithm>

#include "calc/field_sheet.h"

namespace ui::form {

namespace {

using enum ControlKind;
using enum FontRole;
using enum Border;
using enum Alignment;
using enum ColourRole;
using enum ScrollBars;

// Fields count from 1 and the array from 0, so Default(1) reads kDefaultTexts[0].
constexpr std::u16string_view Default(int field) {
  return calc::kDefaultTexts[static_cast<std::size_t>(field - 1)];
}

// clang-format off
constexpr Control kControls[] = {
    // kind, N, {left, top, width, height}, text, font, tab index, border, read-only, digits only,
    // alignment, background, scroll bars, word wrap, the number of the label that names it
    {kEdit,   1, {124,  44, 105,  24}, Default(1),          kSystem,   0,          kSunken,   false, false, kRight, kWindowColour, kNoScrollBars, false,  1},
    {kMemo,   1, {280,  47, 345, 254}, {},                  kHelpText, 1,          kSunken,   true,  false, kLeft,  kWindowColour, kVertical,     true,   7},
    {kEdit,   2, {124,  74, 105,  24}, Default(2),          kSystem,   2,          kSunken,   false, false, kRight, kWindowColour, kNoScrollBars, false,  2},
    {kEdit,   3, {124, 104, 105,  22}, Default(3),          kSystem,   3,          kFlat,     true,  true,  kRight, kWindowColour, kNoScrollBars, false,  3},
    {kEdit,   4, {124, 134, 105,  22}, Default(4),          kSystem,   4,          kFlat,     true,  true,  kRight, kWindowColour, kNoScrollBars, false,  4},
    {kEdit,   5, {124, 164, 105,  24}, Default(5),          kSystem,   5,          kSunken,   false, false, kRight, kWindowColour, kNoScrollBars, false,  5},
    {kEdit,   6, {124, 194, 105,  24}, Default(6),          kSystem,   6,          kSunken,   false, false, kRight, kWindowColour, kNoScrollBars, false,  6},
    {kEdit,   7, {124, 224, 105,  22}, Default(7),          kSystem,   7,          kFlat,     true,  true,  kRight, kWindowColour, kNoScrollBars, false,  8},
    {kEdit,   8, {124, 252, 105,  24}, Default(8),          kSystem,   8,          kSunken,   false, false, kRight, kWindowColour, kNoScrollBars, false,  9},
    {kEdit,   9, {124, 282, 105,  22}, Default(9),          kSystem,   9,          kFlat,     true,  true,  kRight, kWindowColour, kNoScrollBars, false, 10},
    {kLabel,  1, { 32,  48,  92,  16}, u"1.已纳税款：",     kSystem,   kNoTabStop, kNoBorder, false, false, kLeft,  kTransparent,  kNoScrollBars, false,  0},
    {kLabel,  2, { 32,  78,  92,  16}, u"2.应补税款：",     kSystem,   kNoTabStop, kNoBorder, false, false, kLeft,  kTransparent,  kNoScrollBars, false,  0},
    {kLabel,  3, { 32, 107,  92,  16}, u"3.应纳税款：",     kSystem,   kNoTabStop, kNoBorder, false, false, kLeft,  kTransparent,  kNoScrollBars, false,  0},
    {kLabel,  4, { 32, 137,  92,  16}, u"4.应税所得：",     kSystem,   kNoTabStop, kNoBorder, false, false, kLeft,  kTransparent,  kNoScrollBars, false,  0},
    {kLabel,  5, { 32, 168,  92,  16}, u"5.税前扣除：",     kSystem,   kNoTabStop, kNoBorder, false, false, kLeft,  kTransparent,  kNoScrollBars, false,  0},
    {kLabel,  6, { 32, 198,  92,  16}, u"6.其它扣除：",     kSystem,   kNoTabStop, kNoBorder, false, false, kLeft,  kTransparent,  kNoScrollBars, false,  0},
    {kLabel,  8, { 32, 227,  92,  16}, u"7.含税收入：",     kSystem,   kNoTabStop, kNoBorder, false, false, kLeft,  kTransparent,  kNoScrollBars, false,  0},
    {kLabel,  9, { 32, 256,  92,  16}, u"8.免税收入：",     kSystem,   kNoTabStop, kNoBorder, false, false, kLeft,  kTransparent,  kNoScrollBars, false,  0},
    {kLabel, 10, { 32, 285,  92,  16}, u"9.收入合计：",     kSystem,   kNoTabStop, kNoBorder, false, false, kLeft,  kTransparent,  kNoScrollBars, false,  0},
    {kLabel,  7, {384,   8, 128,  33}, u"说\u3000\u3000明", kHeading,  kNoTabStop, kNoBorder, false, false, kLeft,  kTransparent,  kNoScrollBars, false,  0},
};
// clang-format on

constexpr WindowDescription kMainWindow{
    u"Form1", u"TForm1", u"Quenlor", {659, 346}, kButtonFace, kWindow, 96, kControls,
};

}  // namespace

const WindowDescription& MainWindow() { return kMainWindow; }

std::u16string ControlName(const Control& control) {
  std::u16string name;
  switch (control.kind) {
    case kEdit:
      name = u"Edit";
      break;
    case kMemo:
      name = u"Memo";
      break;
    case kLabel:
      name = u"Label";
      break;
  }
  // The digits from std::to_string are ASCII, so each widens to the same UTF-16 unit; label 10
  // takes two rounds and gives "Label10".
  for (char digit : std::to_string(control.number)) name += static_cast<char16_t>(digit);
  return name;
}

// The number alone is not unique: Edit1, Memo1 and Label1 all carry 1, so the kind must match too.
const Control* FindControl(ControlKind kind, int number) {
  for (const Control& control : kControls) {
    if (control.kind == kind && control.number == number) return &control;
  }
  return nullptr;
}

// Dereferences the lookup unchecked, so field must be 1 to 9; for another number FindControl
// returns null.
const Control& Box(int field) { return *FindControl(kEdit, field); }

const Control* CaptionOf(const Control& control) {
  // Label numbers are not field numbers: Edit7 has named_by 8, and Label8 reads "7.含税收入：", because
  // Label7 is the heading over the memo.
  return control.named_by == 0 ? nullptr : FindControl(kLabel, control.named_by);
}

std::u16string_view AccessibleName(const Control& control) {
  const Control* caption = CaptionOf(control);
  return caption == nullptr ? std::u16string_view() : caption->text;
}

std::vector<const Control*> TabOrder() {
  std::vector<const Control*> order;
  for (const Control& control : kControls) {
    // Labels must be left out before sorting: their index of -1 would put them ahead of Edit1 at
    // 0.
    if (control.tab_index != kNoTabStop) order.push_back(&control);
  }
  // The iterator form: the C++ library that emscripten ships (libc++ 13) has no ranges algorithms.
  std::sort(order.begin(), order.end(),
            [](const Control* a, const Control* b) { return a->tab_index < b->tab_index; });
  // The indices 0 to 9 are distinct, so the order is fully determined although std::sort is not
  // stable; the memo, index 1, comes between Edit1 and Edit2.
  return order;
}

// The vector is a temporary, but its elements point into kControls, so the reference outlives it;
// front() needs at least one tab stop, here Edit1 at index 0.
const Control& FirstFocus() { return *TabOrder().front(); }

// Any border other than kSunken counts as flat. A 16-pixel line gives 16 + 8 = 24 sunken and 16 +
// 6 = 22 flat, the two box heights in kControls.
int AutomaticHeight(const Control& box) {
  return DescribedFont(box.font).line_height + (box.border == kSunken ? 8 : 6);
}

}  // namespace ui::form
