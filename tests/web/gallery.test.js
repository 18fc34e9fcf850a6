// Every screen of the README's gallery, reached in the browser with the
// gallery's keys: the canvas, at one pixel to a pixel, equals
// testpat-snapshot's picture of the same keys and frame, pixel for pixel.
'use strict';

const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const web = require('./support.js');

// The shots as the gallery target lists them: "name|keys|frame".
function galleryShots() {
  const cmake = fs.readFileSync(
    path.join(__dirname, '..', '..', 'tools', 'snapshot', 'CMakeLists.txt'), 'utf8');
  const list = cmake.match(/set\(TESTPAT_GALLERY_SHOTS([\s\S]*?)\n\)/)[1];
  return [...list.matchAll(/"([^|"]+)\|([^|"]*)\|(\d+)"/g)].map(
    ([, name, keys, frame]) => ({ name, keys, frame: Number(frame) }));
}

const open = web.testpatOpener();

const shots = galleryShots();
test('the gallery lists every screen', () => {
  assert.ok(shots.length >= 14, `${shots.length} shots`);
});

// Each in a window of its own, several at once.
describe('screens', { concurrency: web.windows }, () => {
for (const shot of shots) {
  test(shot.name, async () => {
    const page = await open({ query: '?scale=1' });
    try {
      await web.typeScript(page, shot.keys);
      // An animated screen is taken no earlier than the gallery's frame.
      await page.waitForFunction((frame, keys) => {
        const { passes } = testpat.stats;
        if (passes === 0) return true;
        let offset = 0;
        let last = 0;
        for (const [at, , idle] of keys) {
          last = idle ? last + 1 : at + offset;
          if (idle) offset = last - at;
        }
        return passes + offset >= frame;
      }, { timeout: 60000 }, shot.frame, (await web.stats(page)).keys);
      const captured = await web.capture(page);
      web.expectSameAsSnapshot(captured, shot.name);
      assert.deepEqual(page.errors, []);
    } finally {
      await web.closeTestpat(page);
    }
  });
}
});
