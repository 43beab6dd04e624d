// The page's script: it draws the window of the shared description and hands the DOM's events
// to the calculator, which holds every rule. A typed character meets its field's key filter
// before it reaches a box; every change the user makes to a box is one user edit; the texts the
// program writes are shown without echo; an error is one modal report, after which the focus is
// back where it was. Each concern is a module of this folder, and this one starts the page;
// esbuild bundles them into the one script that inline_page.mjs puts into the page.
import { bindBox } from './box_binding.mjs';
import { cutMarks } from './cut_marks.mjs';
import { refuseDrops } from './drag_drop.mjs';
import { drawWindow } from './draw.mjs';
import { userEdits } from './edits.mjs';
import { focusRule } from './focus.mjs';
import { keepHelpCaret } from './help_text.mjs';
import { layOut } from './layout.mjs';
import { errorReport } from './report.mjs';
import { exposeForTests } from './test_hook.mjs';

function start(core) {
  const description = core.description();
  const { form, boxes, controls } = drawWindow(description);
  layOut(description, controls);
  const report = errorReport(core);
  const marks = cutMarks(core, description, controls);
  const calculator = new core.Calculator({
    showText(field, text) {
      if (boxes[field].value !== text) boxes[field].value = text;
      marks.show(boxes[field]);
    },
    reportError: report.show,
  });
  const context = { core, calculator, marks, edits: userEdits(calculator, report), focus: focusRule(form, report) };
  boxes.forEach((element, field) => {
    bindBox(element, field, context);
    marks.watch(element);
  });
  for (const { control, element } of controls.values()) if (control.kind === 'memo') keepHelpCaret(element);
  refuseDrops();
  exposeForTests(calculator);
  // The page opens at its top, where the first control is: the focus needs no scrolling.
  controls.get(description.firstFocus).element.focus({ preventScroll: true });
  performance.mark('quenlor-ready');
}

// The core compiles at once: its wasm is inside this file, and small.
QuenlorCore().ready.then(start);
