// Every border of the nine boxes and the help text is drawn whole at device scales 1, 1.5 and
// 2, read from the pixels of screenshots: along each side, every pixel between the corners
// holds the border's colour, the line is equally thick all along it, and all four sides are
// equally thick.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launch, openPage } from './browser.mjs';
import { decodePng } from './png.mjs';

// A border's colour as drawn: antialiasing or a line that missed its device pixel shows as
// a blend of it with the box's or the window's colour.
const TOLERANCE = 24;
const near = (pixel, colour) => pixel.every((value, i) => Math.abs(value - colour[i]) <= TOLERANCE);

// The thickness of the line found from the outside inwards at one point of a side, searching
// from two pixels outside its expected outer edge.
function thicknessAt(image, colour, outer, along, inward, horizontal) {
  let found = 0;
  for (let step = -2; step <= 6; ++step) {
    const across = outer + step * inward;
    const [x, y] = horizontal ? [along, across] : [across, along];
    if (near(image.at(x, y), colour)) ++found;
    else if (found > 0) break;
  }
  return found;
}

function checkBorders(image, control, scale) {
  const left = Math.round(control.left * scale);
  const top = Math.round(control.top * scale);
  const right = Math.round((control.left + control.width) * scale) - 1;
  const bottom = Math.round((control.top + control.height) * scale) - 1;
  // The corners are left out, where a side meets the next.
  const margin = Math.ceil(3 * scale);
  const sides = {
    top: [top, 1, true, left + margin, right - margin],
    bottom: [bottom, -1, true, left + margin, right - margin],
    left: [left, 1, false, top + margin, bottom - margin],
    right: [right, -1, false, top + margin, bottom - margin],
  };
  const widths = {};
  for (const [side, [outer, inward, horizontal, from, to]] of Object.entries(sides)) {
    const seen = new Set();
    for (let along = from; along <= to; ++along) {
      const thickness = thicknessAt(image, control.colour, outer, along, inward, horizontal);
      assert.ok(thickness > 0, `${control.id} at ${scale}×: its ${side} border is missing at ${along}`);
      seen.add(thickness);
    }
    assert.equal(seen.size, 1, `${control.id} at ${scale}×: its ${side} border is ${[...seen].join(' or ')} pixels thick`);
    widths[side] = [...seen][0];
  }
  assert.equal(new Set(Object.values(widths)).size, 1, `${control.id} at ${scale}×: sides ${JSON.stringify(widths)}`);
}

let chromium;
before(async () => {
  chromium = await launch();
});
after(async () => {
  await chromium.close();
});

for (const scale of [1, 1.5, 2]) {
  test(`every border is whole at ${scale}×`, async () => {
    const { page, requests, errors } = await openPage(chromium.browser, { scale });
    const controls = await page.evaluate(() =>
      [...document.querySelectorAll('#form input, #form textarea')].map((element) => {
        const rect = element.getBoundingClientRect();
        const colour = getComputedStyle(element).borderTopColor.match(/\d+/g).slice(0, 3).map(Number);
        return { id: element.id, left: rect.left, top: rect.top, width: rect.width, height: rect.height, colour };
      }),
    );
    assert.equal(controls.length, 10);
    const image = decodePng(await page.screenshot({ type: 'png' }));
    for (const control of controls) checkBorders(image, control, scale);
    assert.deepEqual([requests, errors], [[], []]);
    await page.close();
  });
}
