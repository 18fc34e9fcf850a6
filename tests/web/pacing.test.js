// Pacing in the browser, counted in the page: in Lissajous pattern 1 one
// pass per animation frame, each with a new picture; in a hidden tab the
// mode's own clock at most, and the page's thread mostly asleep. Counted
// over the page's own animation frames and clock, so that a busy machine,
// whose browser gives fewer frames, gives the same answers; the rate of
// frames itself is the browser's (tools/web/measure.js reports it).
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support.js');

const open = web.testpatOpener();

// Counts the host's passes and new pictures over the page's next `frames`
// animation frames. (The host's figures come from the screen's worker.)
function countOver(page, frames) {
  return page.evaluate(async (frames) => {
    const start = await testpat.report();
    const began = performance.now();
    await new Promise((resolve) => {
      let counted = 0;
      const count = () => {
        if (counted === frames) {
          resolve();
          return;
        }
        ++counted;
        requestAnimationFrame(count);
      };
      requestAnimationFrame(count);
    });
    const end = await testpat.report();
    return { frames, passes: end.passes - start.passes,
      newPictures: end.newPictures - start.newPictures,
      seconds: (performance.now() - began) / 1000 };
  }, frames);
}

async function busyMilliseconds(client) {
  const { metrics } = await client.send('Performance.getMetrics');
  return 1000 * metrics.find((m) => m.name === 'TaskDuration').value;
}

async function startLissajous(page) {
  await web.typeScript(page, 'Down Enter');
  await web.waitForPasses(page, 10);
}

test('Lissajous 1: one pass and one new picture per animation frame', async () => {
  const page = await open();
  try {
    await startLissajous(page);
    const counted = await countOver(page, 120);
    // The counter's frame and the host's share each animation frame; at
    // the window's two ends one may fall on either side.
    assert.ok(Math.abs(counted.passes - counted.frames) <= 1, JSON.stringify(counted));
    assert.equal(counted.newPictures, counted.passes, JSON.stringify(counted));
    assert.deepEqual(page.errors, []);
  } finally {
    await web.closeTestpat(page);
  }
});

test('a hidden tab runs on the mode clock at most and sleeps', async () => {
  const page = await open();
  try {
    await startLissajous(page);
    const client = await page.createCDPSession();
    await client.send('Performance.enable');

    // Visible, for comparison.
    let busy = await busyMilliseconds(client);
    const shown = await countOver(page, 120);
    const busyShown = (await busyMilliseconds(client) - busy) / (1000 * shown.seconds);

    // Another tab in front hides this one.
    const front = await page.browserContext().newPage();
    await front.bringToFront();
    await page.waitForFunction(() => document.hidden);
    const clock = () => page.evaluate(async () => [performance.now(),
      (await testpat.report()).passes]);
    busy = await busyMilliseconds(client);
    const [began, passesBefore] = await clock();
    await web.sleep(3000);
    const [ended, passesAfter] = await clock();
    const seconds = (ended - began) / 1000;
    const passes = passesAfter - passesBefore;
    const busyHidden = (await busyMilliseconds(client) - busy) / (1000 * seconds);
    console.log(`shown: ${(shown.passes / shown.seconds).toFixed(1)} passes/s, busy ` +
      `${(100 * busyShown).toFixed(2)} %; hidden: ${(passes / seconds).toFixed(1)} passes/s, ` +
      `busy ${(100 * busyHidden).toFixed(2)} %`);
    // 640x350 runs at 70.09 Hz.
    assert.ok(passes <= 70.09 * seconds + 1, `${passes} passes in ${seconds} s hidden`);
    assert.ok(busyHidden <= Math.max(busyShown, 0.02), `busy ${busyHidden} hidden, ${busyShown} shown`);

    // Shown again, it is paced by animation frames and drawn again.
    await page.bringToFront();
    await page.waitForFunction(() => !document.hidden);
    const again = await countOver(page, 60);
    assert.ok(Math.abs(again.passes - again.frames) <= 1, JSON.stringify(again));
    assert.equal(again.newPictures, again.passes);
    assert.deepEqual(page.errors, []);
  } finally {
    await web.closeTestpat(page);
  }
});
