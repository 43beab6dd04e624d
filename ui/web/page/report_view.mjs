// The report in view. A modal dialog centres itself in the layout viewport, which a pinch zoom
// or a touch keyboard leaves larger than what the screen shows of the page (the visual
// viewport); so the report is placed in the middle of the visual viewport instead, drawn at its
// unzoomed size, and follows it while it is up. Neither showing the report nor answering it
// moves the page.
import { px } from './draw.mjs';

const MARGIN = 8; // the least room between the report and the edges of the view

function visualView() {
  return window.visualViewport ?? { offsetLeft: 0, offsetTop: 0, width: innerWidth, height: innerHeight, scale: 1 };
}

// Sizes the report to fit the view and puts it in its middle; before it is shown, at its top
// left corner, so that the focus its OK button takes scrolls nothing.
function place(dialog, centred) {
  const { offsetLeft, offsetTop, width, height, scale } = visualView();
  dialog.style.setProperty('--room-width', px(width * scale - 2 * MARGIN));
  dialog.style.setProperty('--room-height', px(height * scale - 2 * MARGIN));
  dialog.style.transform = scale === 1 ? '' : `scale(${1 / scale})`;
  const shown = centred ? [dialog.offsetWidth / scale, dialog.offsetHeight / scale] : [width, height];
  dialog.style.left = px(offsetLeft + Math.max(0, (width - shown[0]) / 2));
  dialog.style.top = px(offsetTop + Math.max(0, (height - shown[1]) / 2));
}

function scrollBack({ x, y }) {
  if (scrollX !== x || scrollY !== y) scrollTo(x, y);
}

// Gives show(), which shows the report modally in view, and hidden(), to be called once it is
// answered and the focus given back.
export function reportView(dialog) {
  let scroll = { x: 0, y: 0 }; // where the page was scrolled when the report came
  const follow = () => place(dialog, true);
  function show() {
    scroll = { x: scrollX, y: scrollY };
    place(dialog, false);
    dialog.showModal();
    place(dialog, true);
    scrollBack(scroll);
    window.visualViewport?.addEventListener('resize', follow);
    window.visualViewport?.addEventListener('scroll', follow);
  }
  function hidden() {
    window.visualViewport?.removeEventListener('resize', follow);
    window.visualViewport?.removeEventListener('scroll', follow);
    scrollBack(scroll);
  }
  return { show, hidden };
}
