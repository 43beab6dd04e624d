// The clipboard: a paste into a box, Ctrl+C in the report, and no paste of the primary selection.

// Ctrl+C copies the report as a message box copies itself: caption, text and button.
export function copyReportOnCtrlC(core, dialog) {
  dialog.addEventListener('keydown', (event) => {
    if (!core.copiesMessage(event)) return;
    event.preventDefault();
    const copy = (copying) => {
      copying.preventDefault();
      const button = dialog.querySelector('button').textContent;
      copying.clipboardData.setData('text/plain', core.messageCopy(dialog.dataset.caption, dialog.dataset.text, button));
    };
    document.addEventListener('copy', copy, { once: true });
    document.execCommand('copy');
    document.removeEventListener('copy', copy);
  });
}

// A paste goes in up to its first line break, as the user's own edit, where the shared rule
// lets it change the text; a read-only box takes none.
export function bindPaste(element, field, core, edits) {
  element.addEventListener('paste', (event) => {
    event.preventDefault();
    if (element.readOnly) return;
    const pasted = core.pastedText(event.clipboardData.getData('text/plain'));
    if (core.pasteEdits(pasted, element.selectionStart !== element.selectionEnd)) edits.insert(element, field, pasted);
  });
  // No middle-button paste of the primary selection.
  for (const type of ['mousedown', 'mouseup']) {
    element.addEventListener(type, (event) => {
      if (event.button === 1) event.preventDefault();
    });
  }
}
