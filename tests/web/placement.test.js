// Where the picture goes on the screen: an area in device pixels
// (devicePixelRatio), the picture filling the largest 4:3 part of it (or
// the integer or stretch presentations), every device pixel showing the
// picture's pixel under its centre, black outside; and the browser shows
// just that, to the device pixel. The picture is testpat-snapshot's of the
// same keys and frame.
'use strict';

const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support.js');

const open = web.testpatOpener();

// The area each presentation gives the picture on a w x h canvas.
function area(presentation, w, h) {
  if (presentation === 'stretch') return { width: w, height: h };
  const k = Math.min(Math.floor(w / 640), Math.floor(h / 480));
  if (presentation === 'integer' && k > 0) return { width: 640 * k, height: 480 * k };
  return { width: Math.min(w, Math.floor(h * 4 / 3)), height: Math.min(h, Math.floor(w * 3 / 4)) };
}

// How many device pixels of the canvas differ from the expected picture
// sampled at each device pixel's centre inside the area, black outside;
// and the first.
function misplaced(shot, presentation, expected) {
  const placed = area(presentation, shot.width, shot.height);
  const left = Math.floor((shot.width - placed.width) / 2);
  const top = Math.floor((shot.height - placed.height) / 2);
  assert.ok(placed.width >= expected.width && placed.height >= expected.height,
    'these cases enlarge');
  let differing = 0;
  let first = null;
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      let rgb = 0;
      const u = x - left;
      const v = y - top;
      if (u >= 0 && v >= 0 && u < placed.width && v < placed.height) {
        const sx = Math.floor((u + 0.5) * expected.width / placed.width);
        const sy = Math.floor((v + 0.5) * expected.height / placed.height);
        const at = (sy * expected.width + sx) * 3;
        rgb = expected.rgb.readUIntBE(at, 3);
      }
      if ((shot.rgba.readUInt32BE((y * shot.width + x) * 4) >>> 8) !== rgb) {
        ++differing;
        first ??= [x, y];
      }
    }
  }
  return { differing, first };
}

// The canvas as it must be. Its picture is the snapshot tool's of the same
// keys and passes, on either of the two timelines a page's first pass after
// a key can take (see support.js): which one, a busy machine decides.
function expectPlaced(shot, presentation, name) {
  let found;
  for (const firstPassShown of [true, false]) {
    const expected = web.snapshotOf(shot, name, firstPassShown);
    const result = misplaced(shot, presentation, expected);
    if (result.differing === 0) return;
    found ??= result;
    // A still screen has no second timeline to try.
    if (shot.stats.passes === 0) break;
  }
  assert.equal(found.differing, 0, `${name}: ${found.differing} device pixels misplaced, the ` +
    `first at (${found.first}) on a ${shot.width}x${shot.height} canvas`);
}

const cases = [
  { name: 'menu, device pixel ratio 2', viewport: { width: 1024, height: 768, scale: 2 },
    script: '', presentation: 'fill' },
  { name: 'crosshatch, device pixel ratio 1.5', viewport: { width: 1000, height: 700, scale: 1.5 },
    script: 'Up Up Up Enter', presentation: 'fill', still: true },
  { name: 'crosshatch, device pixel ratio 1.25, odd sizes',
    viewport: { width: 1001, height: 701, scale: 1.25 }, script: 'Up Up Up Enter',
    presentation: 'fill', still: true },
  { name: 'Lissajous 1 in integer', viewport: { width: 900, height: 600, scale: 1 },
    script: 'Down Enter +5', presentation: 'integer' },
  { name: 'dots in stretch', viewport: { width: 1000, height: 600, scale: 1 },
    script: 'Up Up Enter', presentation: 'stretch', still: true },
  { name: 'help in fill, a wide window', viewport: { width: 1600, height: 700, scale: 1 },
    script: 'F1', presentation: 'fill', still: true },
];

describe('presentations', { concurrency: web.windows }, () => {
  for (const c of cases) {
    test(c.name, async () => {
      const query = c.presentation === 'fill' ? '' : `?scale=${c.presentation}`;
      const page = await open({ ...c.viewport, query });
      try {
        await web.typeScript(page, c.script);
        await web.settle(page);
        const shot = await web.capture(page);
        const css = await page.$eval('#area', (screen) => {
          const box = screen.getBoundingClientRect();
          return [box.width, box.height];
        });
        // The screen is the area's size in device pixels.
        assert.ok(Math.abs(shot.width - css[0] * c.viewport.scale) < 1, `${shot.width} ${css}`);
        assert.ok(Math.abs(shot.height - css[1] * c.viewport.scale) < 1, `${shot.height} ${css}`);
        expectPlaced(shot, c.presentation, c.name.replace(/\W+/g, '-'));
        // What the browser shows is that, to the device pixel: the canvas
        // over the picture lies on whole device pixels, unscaled. (An
        // animated picture has moved on by the screenshot.)
        if (c.still) {
          web.expectShownAsCaptured(await web.screenshotOfArea(page), shot, c.name);
        }
        assert.deepEqual(page.errors, []);
      } finally {
        await web.closeTestpat(page);
      }
    });
  }
});

test('Alt+S steps through fill, integer and stretch, and the program sees nothing', async () => {
  const page = await open({ width: 1000, height: 700 });
  try {
    await web.typeScript(page, 'Up Up Up Enter');
    for (const presentation of ['integer', 'stretch', 'fill']) {
      const before = await web.stats(page);
      await page.keyboard.down('Alt');
      await page.keyboard.press('KeyS');
      await page.keyboard.up('Alt');
      await web.settle(page);
      const shot = await web.capture(page);
      assert.deepEqual(shot.stats.keys, before.keys, 'no key reached the program');
      expectPlaced(shot, presentation, `alt-s-${presentation}`);
      // The canvas moved and changed its size with the picture.
      web.expectShownAsCaptured(await web.screenshotOfArea(page), shot, `Alt+S to ${presentation}`);
    }
  } finally {
    await web.closeTestpat(page);
  }
});
