// The help text keeps its caret and its scroll where they were when the keyboard brings the
// focus back (the browser would scroll to the caret), at its start the first time (as it is
// drawn), so that the formulas stay in view. A press into it places the caret and scrolls as
// ever.
export function keepHelpCaret(memo) {
  let kept = 0; // its scroll while the focus was elsewhere
  let pressed = false;
  memo.addEventListener('scroll', () => {
    if (document.activeElement !== memo) kept = memo.scrollTop;
  });
  memo.addEventListener('blur', () => {
    kept = memo.scrollTop;
  });
  memo.addEventListener('pointerdown', () => {
    pressed = true;
  });
  document.addEventListener('pointerup', () => {
    pressed = false;
  });
  memo.addEventListener('focus', () => {
    if (!pressed) memo.scrollTop = kept;
    pressed = false;
  });
}
