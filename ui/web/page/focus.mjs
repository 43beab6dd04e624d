// Where the focus goes: only a press of the mouse's main button places the caret in a box; any
// other way into a box, a tap of a finger among them, selects its whole text, so that typing or
// a paste replaces it. A press on the window's face leaves the focus where it is, as in a
// window.

// Gives bind(element), which gives a box that rule.
export function focusRule(form, report) {
  let pointerFocus = false; // the focus comes from a press of the main button, not a finger's
  document.addEventListener('pointerup', () => {
    pointerFocus = false;
  });
  form.addEventListener('mousedown', (event) => {
    if (event.target === form) event.preventDefault();
  });
  function bind(element) {
    element.addEventListener('pointerdown', (event) => {
      pointerFocus = event.button === 0 && event.pointerType !== 'touch';
    });
    element.addEventListener('focus', () => {
      if (!pointerFocus && !report.holdsFocus()) element.select();
      pointerFocus = false;
    });
  }
  return { bind };
}
