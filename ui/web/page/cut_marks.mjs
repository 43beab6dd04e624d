// A box whose text does not fit keeps room for a mark at each end it hides, shows the marks, and
// offers the whole text as its tooltip: an amount with its leading or trailing digits out of
// sight never reads as another amount.
import { COLOURS, fontOf, px } from './draw.mjs';

const PADDING = 2; // the text's distance from a box's border, as a desktop edit box keeps it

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

// How wide a box is and the font it shows its text in, as the layout has them: the described
// ones until the layout first reports, then what it reports, the box's marks brought up to date
// each time.
function laidOut(controls, show) {
  const sizes = new Map();
  const observer = new ResizeObserver((entries) => {
    for (const { target, borderBoxSize } of entries) {
      const style = getComputedStyle(target);
      sizes.set(target, { width: borderBoxSize[0].inlineSize, font: `${style.fontSize} ${style.fontFamily}` });
      show(target);
    }
  });
  return {
    of(element) {
      const { control } = controls.get(element.id);
      return sizes.get(element) ?? { width: control.width, font: fontOf(control.font) };
    },
    watch: (element) => observer.observe(element),
  };
}

// Gives show(element), which brings a box's marks, room and tooltip up to date with its text
// and where it has scrolled, each style written only when it changes; and watch(element), which
// does so whenever the box's width or font changes.
export function cutMarks(core, description, controls) {
  const images = markImages(description.cutMark);
  // Whether a text fits is measured in the box's font against its width, which needs no layout
  // of its own: only a box that is cut reads where its text has scrolled.
  const measure = document.createElement('canvas').getContext('2d');
  const shown = new Map(); // a box's last cut state, tooltip and background
  const layout = laidOut(controls, (element) => show(element));
  function isCut(element) {
    const { width, font } = layout.of(element);
    measure.font = font;
    return measure.measureText(element.value).width + 1 > width - 2 - 2 * PADDING;
  }
  function show(element) {
    const plain = COLOURS[controls.get(element.id).control.background];
    const cut = isCut(element);
    const last = shown.get(element) ?? { cut: false, title: '', background: plain };
    const background = cut ? cutBackground(element, images, plain) : plain;
    const title = cut ? core.shortened(element.value) : '';
    if (cut !== last.cut) element.style.padding = `0 ${px(PADDING + (cut ? description.cutMark.room : 0))}`;
    if (title !== last.title) element.title = title;
    if (background !== last.background) element.style.background = background;
    shown.set(element, { cut, title, background });
  }
  return { show, watch: layout.watch };
}
