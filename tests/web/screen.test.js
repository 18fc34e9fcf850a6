// Where the program runs: in a worker of its own, with the canvas handed
// over, so that an animated pattern's frames cost the page's thread
// nothing (no animation frame asked for there, no message sent to it);
// and, in a browser that cannot hand a canvas to a worker, on the page's
// thread, with the same keys and the same pictures.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support.js');

const open = web.testpatOpener();

// The page's own animation frames and the messages it is sent, counted
// from before its scripts run.
function countThePagesWork() {
  window.pageWork = { frames: 0, messages: 0 };
  const frame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    ++pageWork.frames;
    return frame(callback);
  };
  const send = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function (...args) {
    if (!this.counted) {
      this.counted = true;
      this.addEventListener('message', () => ++pageWork.messages);
    }
    return send.apply(this, args);
  };
}

// As a browser without OffscreenCanvas in workers would have it.
function noCanvasForWorkers() {
  delete HTMLCanvasElement.prototype.transferControlToOffscreen;
}

test('in a worker: Lissajous 1 runs on with no frame or message on the page', async () => {
  const page = await open({ before: countThePagesWork });
  try {
    await web.typeScript(page, 'Down Enter +10');
    const before = await web.stats(page);
    assert.equal(before.inWorker, true, 'the program is not in a worker');
    const work = await page.evaluate(() => ({ ...pageWork }));
    await web.sleep(2000);  // nothing of the page's asks the screen meanwhile
    const after = await page.evaluate(() => ({ ...pageWork }));
    const passes = (await web.stats(page)).passes - before.passes;
    assert.ok(passes >= 30, `only ${passes} passes in 2 s`);
    assert.deepEqual({ frames: after.frames - work.frames, messages: after.messages - work.messages },
      { frames: 0, messages: 0 }, `over ${passes} passes`);
    assert.deepEqual(page.errors, []);
  } finally {
    await web.closeTestpat(page);
  }
});

// Screens reached by keys, animated and still, each equal to
// testpat-snapshot's picture of the same keys and frame.
const scripts = [
  ['Lissajous 1 with its keys', 'Down Enter Up Right PgUp Ctrl+PgUp +20'],
  ['crosshatch', 'Up Up Up Enter Up PgUp +5'],
  ['help', 'F1'],
];

for (const [name, script] of scripts) {
  test(`on the page's thread: ${name}`, async () => {
    const page = await open({ query: '?scale=1', before: noCanvasForWorkers });
    try {
      await web.typeScript(page, script);
      const shot = await web.capture(page);
      assert.equal(shot.stats.inWorker, false, 'the program is in a worker');
      web.expectSameAsSnapshot(shot, `here-${name.replace(/\W+/g, '-')}`);
      assert.deepEqual(page.errors, []);
    } finally {
      await web.closeTestpat(page);
    }
  });
}
