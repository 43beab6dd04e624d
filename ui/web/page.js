// The page's one script: it draws the window of the shared description and hands the DOM's
// events to the calculator, which holds every rule. A typed character meets its field's key
// filter before it reaches a box; every change the user makes to a box is one user edit; the
// texts the program writes are shown without echo; an error is one modal report, after which
// the focus is back where it was.
'use strict';

(() => {
  const GENERIC_FAMILIES = new Set(['serif', 'sans-serif', 'monospace', 'cursive', 'fantasy', 'system-ui']);
  const COLOURS = { 'button-face': 'ButtonFace', window: 'Field', transparent: 'transparent' };
  const PADDING = 2; // the text's distance from a box's border, as a desktop edit box keeps it

  const px = (value) => `${value}px`;
  const family = (face) => (GENERIC_FAMILIES.has(face) ? face : JSON.stringify(face));
  const fontOf = (font) => `${px(font.size)} ${font.faces.map(family).join(', ')}`;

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

  function start(core) {
    const description = core.description();
    const form = document.getElementById('form');
    const report = document.getElementById('report');
    const boxes = [];
    const controls = new Map();

    document.title = description.caption;
    Object.assign(form.style, {
      width: px(description.width),
      height: px(description.height),
      background: COLOURS[description.background],
    });
    for (const control of description.controls) {
      let element;
      if (control.kind === 'label') element = label(control);
      else if (control.kind === 'memo') element = memo(control);
      else element = boxes[control.number] = box(control, description.maxTextLength);
      controls.set(control.name, { control, element });
      form.append(element);
    }
    for (const { control } of controls.values()) {
      if (control.caption) controls.get(control.caption).element.htmlFor = control.name;
    }

    let inserting = false; // a text this script inserts, judged already
    let pointerFocus = false; // the focus comes from a press of the main button
    let reportedFrom = null; // the control, and its selection, that had the focus when a report came
    const waitingReports = [];

    function showReport(caption, text) {
      Object.assign(report.dataset, { caption, text });
      document.getElementById('report-caption').textContent = caption;
      document.getElementById('report-text').textContent = text;
      report.showModal();
    }

    // A box whose text does not fit keeps room for a mark at each end it hides, shows the
    // marks, and offers the whole text as its tooltip: an amount with its leading or trailing
    // digits out of sight never reads as another amount.
    const { width: markWidth, height: markHeight, room } = description.cutMark;
    const mark = (points) =>
      `url("data:image/svg+xml,${encodeURIComponent(
        `<svg xmlns="http://www.w3.org/2000/svg" width="${markWidth}" height="${markHeight}"><polygon points="${points}"/></svg>`,
      )}")`;
    const startMark = mark(`0,${markHeight / 2} ${markWidth},0 ${markWidth},${markHeight}`);
    const endMark = mark(`${markWidth},${markHeight / 2} 0,0 0,${markHeight}`);
    // Whether a text fits is measured in the box's font against the width the description
    // gives, which needs no layout: only a box that is cut reads where its text has scrolled.
    const measure = document.createElement('canvas').getContext('2d');
    const shown = new Map(); // a box's last cut state, tooltip and background
    function showCut(element) {
      const { control } = controls.get(element.id);
      measure.font = fontOf(control.font);
      const cut = measure.measureText(element.value).width + 1 > control.width - 2 - 2 * PADDING;
      let background = COLOURS[control.background];
      const last = shown.get(element) ?? { cut: false, title: '', background };
      if (cut) {
        const hiddenStart = element.scrollLeft > 0;
        const hiddenEnd = element.scrollLeft + element.clientWidth < element.scrollWidth - 1;
        const marks = [hiddenStart && `${startMark} ${px(PADDING)} 50% no-repeat`, hiddenEnd && `${endMark} right ${px(PADDING)} top 50% no-repeat`];
        background = [...marks.filter(Boolean), background].join(', ');
      }
      const title = cut ? core.shortened(element.value) : '';
      if (cut !== last.cut) element.style.padding = `0 ${px(PADDING + (cut ? room : 0))}`;
      if (title !== last.title) element.title = title;
      if (background !== last.background) element.style.background = background;
      shown.set(element, { cut, title, background });
    }

    const calculator = new core.Calculator({
      showText(field, text) {
        if (boxes[field].value !== text) boxes[field].value = text;
        showCut(boxes[field]);
      },
      reportError(caption, text) {
        if (report.open) {
          waitingReports.push([caption, text]);
          return;
        }
        const active = document.activeElement;
        reportedFrom = { active, start: active.selectionStart, end: active.selectionEnd, direction: active.selectionDirection };
        showReport(caption, text);
      },
    });

    // Ctrl+C copies the report as a message box copies itself: caption, text and button.
    report.addEventListener('keydown', (event) => {
      if (!core.copiesMessage(event.key, event.code, event.shiftKey, event.ctrlKey, event.altKey, event.metaKey)) return;
      event.preventDefault();
      const copy = (copying) => {
        copying.preventDefault();
        const button = report.querySelector('button').textContent;
        copying.clipboardData.setData('text/plain', core.messageCopy(report.dataset.caption, report.dataset.text, button));
      };
      document.addEventListener('copy', copy, { once: true });
      document.execCommand('copy');
      document.removeEventListener('copy', copy);
    });
    // A press anywhere but on OK, the inert window behind the report included, leaves the focus
    // on OK, as a message box keeps it.
    report.addEventListener('mousedown', (event) => {
      if (!(event.target instanceof HTMLButtonElement)) event.preventDefault();
    });
    // The report is answered within the task of the key or click that answers it: the close
    // event comes only a moment later, and a key or a focus that arrives in between must find
    // the focus and the selection already back in the box.
    function answerReport() {
      report.close();
      if (waitingReports.length > 0) {
        showReport(...waitingReports.shift());
        return;
      }
      if (reportedFrom === null) return;
      const { active, start, end, direction } = reportedFrom;
      reportedFrom = null;
      active.focus();
      if (start !== null && start !== undefined) active.setSelectionRange(start, end, direction);
    }
    report.querySelector('button').addEventListener('click', (event) => {
      event.preventDefault();
      answerReport();
    });
    report.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      answerReport();
    });
    // Any other way the report closes.
    report.addEventListener('close', () => {
      if (!report.open && (reportedFrom !== null || waitingReports.length > 0)) answerReport();
    });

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
    // that the characters before it left, each one user edit. Written straight into the box:
    // the input events of editing commands run from within another arrive only after it. The
    // characters after one whose edit brought up a report meet an inert window, and are lost.
    function typeEach(element, field, text) {
      for (let i = 0; i < text.length && !report.open; ++i) {
        const passed = calculator.keyPress(field, text.charCodeAt(i));
        if (passed === 0) continue;
        const { selectionStart: start, selectionEnd: end, value } = element;
        if (value.length - (end - start) >= element.maxLength) return;
        element.setRangeText(String.fromCharCode(passed), start, end, 'end');
        calculator.userEdit(field, element.value);
      }
    }

    function bind(element, field) {
      let composition = null;
      element.addEventListener('keydown', (event) => {
        if (event.isComposing) return;
        const outcome = calculator.keyDown(field, event.key, event.code, event.shiftKey, event.ctrlKey, event.altKey, event.metaKey);
        if (outcome === 'browser') return;
        event.preventDefault();
        if (outcome === 'erase-back' && !element.readOnly) document.execCommand('delete');
      });
      element.addEventListener('beforeinput', (event) => {
        if (inserting) return;
        // The editing commands of the browser write even into a read-only box.
        if (element.readOnly) {
          event.preventDefault();
          return;
        }
        switch (event.inputType) {
          case 'insertText':
          case 'insertReplacementText': {
            const text = event.data ?? event.dataTransfer?.getData('text/plain') ?? '';
            // One character that the filter passes goes in as the browser types it.
            if (text.length === 1 && calculator.keyPress(field, text.charCodeAt(0)) === text.charCodeAt(0)) return;
            event.preventDefault();
            typeEach(element, field, text);
            return;
          }
          case 'insertFromDrop':
          case 'deleteByDrag':
          case 'insertFromPaste':
          case 'insertFromYank':
            event.preventDefault();
        }
      });
      element.addEventListener('input', (event) => {
        if (!event.isComposing) calculator.userEdit(field, element.value);
        showCut(element);
      });
      // The text scrolls with the caret; the marks follow it.
      for (const type of ['scroll', 'keyup', 'pointerup', 'focus', 'blur', 'select']) {
        element.addEventListener(type, () => showCut(element));
      }
      element.addEventListener('paste', (event) => {
        event.preventDefault();
        if (element.readOnly) return;
        const pasted = core.pastedText(event.clipboardData.getData('text/plain'));
        if (core.pasteEdits(pasted, element.selectionStart !== element.selectionEnd)) insert(element, field, pasted);
      });
      // An input method's text is taken back when it is committed and typed through the filter.
      element.addEventListener('compositionstart', () => {
        composition = { value: element.value, start: element.selectionStart, end: element.selectionEnd };
      });
      element.addEventListener('compositionend', (event) => {
        if (composition === null) return;
        const { value, start, end } = composition;
        composition = null;
        element.value = value;
        element.setSelectionRange(start, end);
        typeEach(element, field, event.data ?? '');
      });
      // Only a press of the main button places the caret; any other way into a box selects its
      // whole text, so that typing or a paste replaces it.
      element.addEventListener('pointerdown', (event) => {
        pointerFocus = event.button === 0;
      });
      element.addEventListener('focus', () => {
        if (!pointerFocus && reportedFrom === null) element.select();
        pointerFocus = false;
      });
      // No middle-button paste of the primary selection, and no dragging text out.
      for (const type of ['mousedown', 'mouseup']) {
        element.addEventListener(type, (event) => {
          if (event.button === 1) event.preventDefault();
        });
      }
      element.addEventListener('dragstart', (event) => event.preventDefault());
    }

    boxes.forEach((element, field) => {
      bind(element, field);
      showCut(element);
    });
    // A press on the window's face leaves the focus where it is, as in a window.
    form.addEventListener('mousedown', (event) => {
      if (event.target === form) event.preventDefault();
    });
    document.addEventListener('pointerup', () => {
      pointerFocus = false;
    });
    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      event.dataTransfer.dropEffect = 'none';
    });
    document.addEventListener('drop', (event) => event.preventDefault());

    // What the page's tests compare the boxes with.
    Object.defineProperty(window, 'quenlor', { value: Object.freeze({ text: (field) => calculator.text(field) }) });
    controls.get(description.firstFocus).element.focus();
    performance.mark('quenlor-ready');
  }

  // The core compiles at once: its wasm is inside this file, and small.
  QuenlorCore().ready.then(start);
})();
