// What the page's tests compare the boxes with: the sheet's own text of each field.
export function exposeForTests(calculator) {
  Object.defineProperty(window, 'quenlor', { value: Object.freeze({ text: (field) => calculator.text(field) }) });
}
