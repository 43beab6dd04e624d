// The choice of a workbook's sheet, where it has more than one with cells: a list of them, the
// one run chosen; choosing another runs the workbook again with it. Gone for a table of text
// and for a workbook of one sheet.
export function sheetChoice(choose) {
  const line = document.getElementById('sheet-choice');
  const list = document.getElementById('sheet');
  list.addEventListener('change', () => choose(list.value));
  return {
    show(sheets, chosen) {
      line.hidden = sheets.length < 2;
      if (line.hidden) return;
      const names = [...list.options].map((option) => option.value);
      if (names.length !== sheets.length || names.some((name, i) => name !== sheets[i])) {
        list.replaceChildren(...sheets.map((name) => new Option(name, name)));
      }
      list.value = chosen ?? sheets[0];
    },
    hide() {
      line.hidden = true;
    },
  };
}
