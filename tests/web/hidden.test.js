// A hidden tab draws nothing and so has nothing to wake for: in Lissajous
// pattern 1 and at the menu it asks for no animation frame and sets no
// timer while hidden, counted in the page and in the program's worker, and
// it goes on at once when it is shown again.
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

// The page's wake-ups and those of the program's screen (which counts its
// own where it runs in a worker), as they are now.
function wakeUpsNow(page) {
  return page.evaluate(async () => {
    const screen = await testpat.report();
    return { frames: wakeUps.frames + (screen.frameRequests ?? 0),
      timers: wakeUps.timers + (screen.timers ?? 0), passes: screen.passes,
      hiddenWaits: screen.hiddenWaits };
  });
}

// Hides the page behind another tab, and gives the counts of `ms` hidden.
async function hiddenFor(page, ms) {
  const front = await page.browserContext().newPage();
  await front.bringToFront();
  await page.waitForFunction(() => document.hidden);
  // What was under way when it was hidden ends first: the counts stand
  // still for a moment (a busy machine's worker hears of it late). A tab
  // that keeps waking never stands still, and its 3 s below still count.
  let before = await wakeUpsNow(page);
  for (let tries = 0; tries < 50; ++tries) {
    await web.sleep(200);
    const now = await wakeUpsNow(page);
    const still = now.frames === before.frames && now.timers === before.timers &&
      now.passes === before.passes;
    before = now;
    if (still) break;
  }
  await web.sleep(ms);
  const after = await wakeUpsNow(page);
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
