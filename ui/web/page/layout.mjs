// Where the window goes: the described window where the viewport holds it and the pointer is
// fine (and on paper); elsewhere the narrow layout of page.html, one column whose places are
// derived here from the description: each box in a row of its own, in the order of their
// places, its caption beside it; then each other control that takes the focus (the help text)
// at the whole width, its caption above it.
import { setProperties } from './draw.mjs';

// The media of the described window: as wide as the window at least, a fine pointer or none.
function windowMedia(width) {
  const wide = `(min-width: ${width}px)`;
  return `${wide} and (pointer: fine), ${wide} and (pointer: none), print`;
}

// Each control's row and column in the narrow layout, by name.
function narrowPlaces(description) {
  const focusable = description.controls.filter((control) => control.kind !== 'label');
  const boxes = focusable.filter((control) => control.kind === 'edit').sort((a, b) => a.top - b.top);
  const others = focusable.filter((control) => control.kind !== 'edit');
  const places = new Map();
  boxes.forEach((box, index) => {
    places.set(box.name, { row: index + 1, column: '2' });
    if (box.caption) places.set(box.caption, { row: index + 1, column: '1' });
  });
  let row = boxes.length;
  for (const control of others) {
    if (control.caption) places.set(control.caption, { row: ++row, column: '1 / -1', above: true });
    places.set(control.name, { row: ++row, column: '1 / -1' });
  }
  return places;
}

// The help text's rows are aligned with spaces, and wrapped they no longer read as a table: at
// the whole width of a narrow layout its text is set in proportion to its width, the described
// size where that is as wide as the described box, smaller where it is narrower.
function fitHelpText({ control, element }) {
  setProperties(element, { 'size-per-width': control.font.size / control.width });
}

export function layOut(description, controls) {
  document.getElementById('window-layout').media = windowMedia(description.width);
  for (const [name, { row, column, above }] of narrowPlaces(description)) {
    const { element } = controls.get(name);
    setProperties(element, { row, column });
    if (above) element.classList.add('above');
  }
  for (const entry of controls.values()) if (entry.control.kind === 'memo') fitHelpText(entry);
}
