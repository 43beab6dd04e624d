// Text that the script itself puts into a box, each piece one user edit.

// Gives insert(element, field, text) and typeEach(element, field, text), and inserting(),
// which is true while an insert's own input events arrive, judged already.
export function userEdits(calculator, report) {
  let inserting = false;
  // Inserts text at the caret or over the selection as the user's own edit, keeping the box's
  // undo history; the input event that follows reports it.
  function insert(element, field, text) {
    inserting = true;
    try {
      if (document.execCommand('insertText', false, text)) return;
      element.setRangeText(text, element.selectionStart, element.selectionEnd, 'end');
      calculator.userEdit(field, element.value);
    } finally {
      inserting = false;
    }
  }
  // Text that arrives without a key press of its own (a touch keyboard, an input method, a
  // suggestion) is typed one character at a time, each judged by the filter against the text
  // that the characters before it left, each one user edit. Written straight into the box: the
  // input events of editing commands run from within another arrive only after it. The
  // characters after one whose edit brought up a report meet an inert window, and are lost.
  function typeEach(element, field, text) {
    for (let i = 0; i < text.length && !report.isOpen(); ++i) {
      const passed = calculator.keyPress(field, text.charCodeAt(i));
      if (passed === 0) continue;
      const { selectionStart: start, selectionEnd: end, value } = element;
      if (value.length - (end - start) >= element.maxLength) return;
      element.setRangeText(String.fromCharCode(passed), start, end, 'end');
      calculator.userEdit(field, element.value);
    }
  }
  return { insert, typeEach, inserting: () => inserting };
}
