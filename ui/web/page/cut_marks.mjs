// A box whose text does not fit keeps room for a mark at each end it hides, shows the marks, and
// offers the whole text as its tooltip: an amount with its leading or trailing digits out of
// sight never reads as another amount.
import { COLOURS, fontOf, px } from './draw.mjs';

export const PADDING = 2; // the text's distance from a box's border, as a desktop edit box keeps it

function markImage({ width, height }, points) {
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}"><polygon points="${points}"/></svg>`;
  return `url("data:image/svg+xml,${encodeURIComponent(svg)}")`;
}

function markImages(mark) {
  const { width, height } = mark;
  return {
    start: `${markImage(mark, `0,${height / 2} ${width},0 ${width},${height}`)} ${px(PADDING)} 50% no-repeat`,
    end: `${markImage(mark, `${width},${height / 2} 0,0 0,${height}`)} right ${px(PADDING)} top 50% no-repeat`,
  };
}

// The background of a cut box: a mark at each end whose text has scrolled out of sight.
function cutBackground(element, images, plain) {
  const hiddenStart = element.scrollLeft > 0;
  const hiddenEnd = element.scrollLeft + element.clientWidth < element.scrollWidth - 1;
  return [hiddenStart && images.start, hiddenEnd && images.end, plain].filter(Boolean).join(', ');
}

// Gives show(element), which brings a box's marks, room and tooltip up to date with its text
// and where it has scrolled; each style is written only when it changes.
export function cutMarks(core, description, controls) {
  const images = markImages(description.cutMark);
  // Whether a text fits is measured in the box's font against the width the description gives,
  // which needs no layout: only a box that is cut reads where its text has scrolled.
  const measure = document.createElement('canvas').getContext('2d');
  const shown = new Map(); // a box's last cut state, tooltip and background
  function isCut(element, control) {
    measure.font = fontOf(control.font);
    return measure.measureText(element.value).width + 1 > control.width - 2 - 2 * PADDING;
  }
  function show(element) {
    const { control } = controls.get(element.id);
    const plain = COLOURS[control.background];
    const cut = isCut(element, control);
    const last = shown.get(element) ?? { cut: false, title: '', background: plain };
    const background = cut ? cutBackground(element, images, plain) : plain;
    const title = cut ? core.shortened(element.value) : '';
    if (cut !== last.cut) element.style.padding = `0 ${px(PADDING + (cut ? description.cutMark.room : 0))}`;
    if (title !== last.title) element.title = title;
    if (background !== last.background) element.style.background = background;
    shown.set(element, { cut, title, background });
  }
  return { show };
}
