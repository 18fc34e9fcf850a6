// A hidden tab draws nothing and so has nothing to wake for: in Lissajous
// pattern 1 and at the menu it asks for no animation frame and sets no
// timer while hidden, counted in the page, and it goes on at once when it
// is shown again.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support.js');

const open = web.testpatOpener();

// Counts the page's requests for animation frames and its timers from now.
function countWakeUps(page) {
  return page.evaluate(() => {
    window.wakeUps = { frames: 0, timers: 0 };
    const frame = window.requestAnimationFrame.bind(window);
    const timer = window.setTimeout.bind(window);
    window.requestAnimationFrame = (callback) => {
      ++wakeUps.frames;
      return frame(callback);
    };
    window.setTimeout = (callback, ms, ...rest) => {
      ++wakeUps.timers;
      return timer(callback, ms, ...rest);
    };
  });
}

// Hides the page behind another tab, and gives the counts of `ms` hidden.
async function hiddenFor(page, ms) {
  const front = await page.browserContext().newPage();
  await front.bringToFront();
  await page.waitForFunction(() => document.hidden);
  await web.sleep(200);  // what was under way when it was hidden
  const before = await page.evaluate(() => ({ ...wakeUps, passes: testpat.stats.passes }));
  await web.sleep(ms);
  const after = await page.evaluate(() => ({ ...wakeUps, passes: testpat.stats.passes,
    hiddenWaits: testpat.stats.hiddenWaits }));
  await page.bringToFront();
  await page.waitForFunction(() => !document.hidden);
  await front.close();
  return { frames: after.frames - before.frames, timers: after.timers - before.timers,
    passes: after.passes - before.passes, hiddenWaits: after.hiddenWaits };
}

for (const [screen, script] of [['Lissajous 1', 'Down Enter +10'], ['the menu', 'Down']]) {
  test(`${screen}: a hidden tab asks for no frame and sets no timer`, async () => {
    const page = await open();
    try {
      await web.typeScript(page, script);
      await countWakeUps(page);
      const hidden = await hiddenFor(page, 3000);
      assert.equal(hidden.frames, 0, JSON.stringify(hidden));
      assert.equal(hidden.timers, 0, JSON.stringify(hidden));
      assert.ok(hidden.passes <= 1, JSON.stringify(hidden));
      // Shown again, it runs on: an animated pattern's passes go on, the
      // menu takes a key.
      if (screen === 'the menu') {
        await web.typeKey(page, 'Up');
      } else {
        assert.ok(hidden.hiddenWaits >= 1, JSON.stringify(hidden));
        const { passes } = await web.stats(page);
        await web.waitForPasses(page, passes + 20);
      }
      assert.deepEqual(page.errors, []);
    } finally {
      await web.closeTestpat(page);
    }
  });
}
