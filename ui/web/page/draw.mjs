// The window drawn from the shared description: every control an element of the described
// place, size, font, border and colours, each caption a label for its control.
const GENERIC_FAMILIES = new Set(['serif', 'sans-serif', 'monospace', 'cursive', 'fantasy', 'system-ui']);
export const COLOURS = { 'button-face': 'ButtonFace', window: 'Field', transparent: 'transparent' };

export const px = (value) => `${value}px`;
const family = (face) => (GENERIC_FAMILIES.has(face) ? face : JSON.stringify(face));
export const fontOf = (font) => `${px(font.size)} ${font.faces.map(family).join(', ')}`;

function place(element, control) {
  Object.assign(element.style, { left: px(control.left), top: px(control.top), font: fontOf(control.font) });
}

function label(control) {
  const element = document.createElement('label');
  place(element, control);
  element.style.lineHeight = px(control.height);
  element.textContent = control.text;
  return element;
}

// A box or the help text: a text control of the described size, border and colours.
function textControl(control, tag) {
  const element = document.createElement(tag);
  element.id = control.name;
  place(element, control);
  Object.assign(element.style, {
    width: px(control.width),
    height: px(control.height),
    background: COLOURS[control.background],
    textAlign: control.alignment,
  });
  element.className = control.border;
  element.readOnly = control.readOnly;
  element.spellcheck = false;
  element.value = control.text;
  return element;
}

function memo(control) {
  const element = textControl(control, 'textarea');
  element.wrap = control.wordWrap ? 'soft' : 'off';
  element.style.overflowY = control.verticalScrollBar ? 'scroll' : 'hidden';
  return element;
}

function box(control, maxLength) {
  const element = textControl(control, 'input');
  element.type = 'text';
  element.maxLength = maxLength;
  element.autocomplete = 'off';
  element.setAttribute('autocapitalize', 'off');
  element.setAttribute('autocorrect', 'off');
  if (!control.readOnly) element.inputMode = 'decimal';
  return element;
}

function elementOf(control, description) {
  if (control.kind === 'label') return label(control);
  if (control.kind === 'memo') return memo(control);
  return box(control, description.maxTextLength);
}

// Draws the window into #form. Gives the form, the boxes by field number, and every control's
// description and element by its name.
export function drawWindow(description) {
  const form = document.getElementById('form');
  const boxes = [];
  const controls = new Map();
  document.title = description.caption;
  Object.assign(form.style, {
    width: px(description.width),
    height: px(description.height),
    background: COLOURS[description.background],
  });
  for (const control of description.controls) {
    const element = elementOf(control, description);
    if (control.kind === 'edit') boxes[control.number] = element;
    controls.set(control.name, { control, element });
    form.append(element);
  }
  for (const { control } of controls.values()) {
    if (control.caption) controls.get(control.caption).element.htmlFor = control.name;
  }
  return { form, boxes, controls };
}
