// The window drawn from the shared description: every control an element with the described
// place, size and font (as custom properties, which the layouts of page.html use), border and
// colours. Each caption comes just before its control, so that the page reads in tab order;
// it names its control and is not read again on its own.
const GENERIC_FAMILIES = new Set(['serif', 'sans-serif', 'monospace', 'cursive', 'fantasy', 'system-ui']);
export const COLOURS = { 'button-face': 'ButtonFace', window: 'Field', transparent: 'transparent' };

export const px = (value) => `${value}px`;
const family = (face) => (GENERIC_FAMILIES.has(face) ? face : JSON.stringify(face));
export const familiesOf = (font) => font.faces.map(family).join(', ');
export const fontOf = (font) => `${px(font.size)} ${familiesOf(font)}`;

// Custom properties in one write of the element's style: the style is parsed once.
export function setProperties(element, properties) {
  element.style.cssText += Object.entries(properties).map(([name, value]) => `--${name}:${value};`).join('');
}

function place(element, control) {
  const { left, top, width, height, font } = control;
  setProperties(element, {
    left: px(left),
    top: px(top),
    width: px(width),
    height: px(height),
    size: px(font.size),
    faces: familiesOf(font),
  });
}

function label(control) {
  const element = document.createElement('label');
  element.id = control.name;
  element.setAttribute('aria-hidden', 'true');
  place(element, control);
  element.textContent = control.text;
  return element;
}

// A box or the help text: a text control of the described size, border and colours.
function textControl(control, tag) {
  const element = document.createElement(tag);
  element.id = control.name;
  place(element, control);
  Object.assign(element.style, { background: COLOURS[control.background], textAlign: control.alignment });
  element.className = control.border;
  element.readOnly = control.readOnly;
  element.spellcheck = false;
  return element;
}

function memo(control) {
  const element = textControl(control, 'textarea');
  // Its text as the element's own, which leaves the caret at the start (a value set from the
  // script would put it at the end).
  element.defaultValue = control.text;
  element.wrap = control.wordWrap ? 'soft' : 'off';
  setProperties(element, {
    lines: control.text.split('\n').length,
    'overflow-y': control.verticalScrollBar ? 'scroll' : 'hidden',
  });
  return element;
}

function box(control, maxLength) {
  const element = textControl(control, 'input');
  element.type = 'text';
  element.value = control.text;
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

// The controls that take the focus in tab order, each after its caption; then any label that
// names none.
function inReadingOrder(description, controls) {
  const order = [];
  for (const control of description.controls) {
    if (control.kind === 'label') continue;
    if (control.caption) order.push(controls.get(control.caption));
    order.push(controls.get(control.name));
  }
  const placed = new Set(order);
  return order.concat([...controls.values()].filter((entry) => !placed.has(entry)));
}

function nameByCaption(controls) {
  for (const { control, element } of controls.values()) {
    if (!control.caption) continue;
    const caption = controls.get(control.caption).element;
    caption.htmlFor = control.name;
    element.setAttribute('aria-labelledby', caption.id);
  }
}

// Draws the window into #form. Gives the form, the boxes by field number, and every control's
// description and element by its name.
export function drawWindow(description) {
  const form = document.getElementById('form');
  const boxes = [];
  const controls = new Map();
  document.title = description.caption;
  setProperties(form, { width: px(description.width), height: px(description.height) });
  form.style.background = COLOURS[description.background];
  for (const control of description.controls) {
    const element = elementOf(control, description);
    if (control.kind === 'edit') boxes[control.number] = element;
    controls.set(control.name, { control, element });
  }
  nameByCaption(controls);
  form.append(...inReadingOrder(description, controls).map(({ element }) => element));
  return { form, boxes, controls };
}
