#pragma once

namespace ui::form {

// A box whose text is longer than the box keeps its size and scrolls with the caret, as every
// box does; it shows each end of the text that it hides with a small triangle at that edge,
// pointing out of the box, in a room it keeps free beside the text on both sides while the text
// does not fit, and it offers the whole text as its tooltip. So an amount whose leading digits
// are out of sight never reads as a smaller one.
struct CutMark {
  int width;  // pixels at 96 per inch
  int height;
  int room;  // kept free beside the text on each side, the mark inside it
};
inline constexpr CutMark kCutMark{4, 7, 5};

// Which ends of a text are out of sight: the text spans [text_left, text_right), the box shows
// [shown_left, shown_right).
struct HiddenEnds {
  bool start = false;
  bool end = false;
};
constexpr HiddenEnds HiddenEndsOf(int text_left, int text_right, int shown_left, int shown_right) {
  return {text_left<shown_left, text_right> shown_right};
}

}  // namespace ui::form
