// An input method's text is taken back when it is committed and typed through the filter.
export function bindComposition(element, field, edits) {
  let composition = null; // the text and selection the composition started from
  element.addEventListener('compositionstart', () => {
    composition = { value: element.value, start: element.selectionStart, end: element.selectionEnd };
  });
  element.addEventListener('compositionend', (event) => {
    if (composition === null) return;
    const { value, start, end } = composition;
    composition = null;
    element.value = value;
    element.setSelectionRange(start, end);
    edits.typeEach(element, field, event.data ?? '');
  });
}
