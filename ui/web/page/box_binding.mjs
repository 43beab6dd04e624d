// A box bound to its field: a key press meets the shared rules before the browser acts on it,
// text that comes without a key press meets the filter, and every change the user makes is one
// user edit.
import { bindPaste } from './clipboard.mjs';
import { bindComposition } from './composition.mjs';
import { refuseDrags } from './drag_drop.mjs';

function bindKeys(element, field, calculator) {
  element.addEventListener('keydown', (event) => {
    if (event.isComposing) return;
    const outcome = calculator.keyDown(field, event);
    if (outcome === 'browser') return;
    event.preventDefault();
    if (outcome === 'erase-back' && !element.readOnly) document.execCommand('delete');
  });
}

// Typed text: one character that the filter passes goes in as the browser types it; longer text
// is typed through the filter one character at a time.
function typedText(event, element, field, { calculator, edits }) {
  const text = event.data ?? event.dataTransfer?.getData('text/plain') ?? '';
  if (text.length === 1 && calculator.keyPress(field, text.charCodeAt(0)) === text.charCodeAt(0)) return;
  event.preventDefault();
  edits.typeEach(element, field, text);
}

function bindInput(element, field, context) {
  element.addEventListener('beforeinput', (event) => {
    if (context.edits.inserting()) return;
    // The editing commands of the browser write even into a read-only box.
    if (element.readOnly) {
      event.preventDefault();
      return;
    }
    switch (event.inputType) {
      case 'insertText':
      case 'insertReplacementText':
        typedText(event, element, field, context);
        return;
      case 'insertFromDrop':
      case 'deleteByDrag':
      case 'insertFromPaste':
      case 'insertFromYank':
        event.preventDefault();
    }
  });
  element.addEventListener('input', (event) => {
    if (!event.isComposing) context.calculator.userEdit(field, element.value);
    context.marks.show(element);
  });
}

// The text scrolls with the caret; the marks follow it.
function followScrolling(element, marks) {
  for (const type of ['scroll', 'keyup', 'pointerup', 'focus', 'blur', 'select']) {
    element.addEventListener(type, () => marks.show(element));
  }
}

// context: the core, the calculator, the user edits, the cut marks and the focus rule.
export function bindBox(element, field, context) {
  bindKeys(element, field, context.calculator);
  bindInput(element, field, context);
  followScrolling(element, context.marks);
  bindPaste(element, field, context.core, context.edits);
  bindComposition(element, field, context.edits);
  context.focus.bind(element);
  refuseDrags(element);
}
