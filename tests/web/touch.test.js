// testpat on a touch screen alone, in Chromium with touch emulation, on a
// phone held both ways and a tablet: taps on the menu's entries and the
// control bar's keys reach every pattern and every colour key, and each
// screen they lead to is testpat-snapshot's picture of the same keys. The
// bar comes with a touch and goes by itself, never moves the picture, and
// its buttons are large enough for a finger and named as the keys are.
'use strict';

const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support.js');

const open = web.testpatOpener();

const viewports = {
  phone: { width: 390, height: 844, scale: 3 },
  'phone on its side': { width: 844, height: 390, scale: 3 },
  tablet: { width: 820, height: 1180, scale: 1 },
};
const buttonNames = ['Esc', 'F1', 'Enter', 'Space', 'Left', 'Up', 'Down', 'Right', 'PgUp', 'PgDn',
  'Ctrl+PgUp', 'Ctrl+PgDn', 'Full screen'];
const words = { Esc: 0x011b, F1: 0x3b00, Enter: 0x1c0d, Space: 0x3920, Up: 0x4800, Down: 0x5000,
  Left: 0x4b00, Right: 0x4d00, PgUp: 0x4900, PgDn: 0x5100, 'Ctrl+PgUp': 0x8400,
  'Ctrl+PgDn': 0x7600 };

async function withTouch(viewport, query, body) {
  const page = await open({ ...viewport, query, touch: true });
  try {
    await body(page);
    assert.deepEqual(page.errors, []);
  } finally {
    await web.closeTestpat(page);
  }
}

// Where the text cell at column, row (from 0) of the menu's screen is, in
// the page's CSS pixels: the picture placed on the canvas as the host
// places it (fill, or one pixel to a pixel with ?scale=1).
function cellPoint(page, column, row) {
  return page.evaluate((column, row) => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const [w, h] = [canvas.width, canvas.height];
    const ownSize = new URLSearchParams(location.search).get('scale') === '1';
    const dw = ownSize ? 720 : Math.min(w, Math.floor(h * 4 / 3));
    const dh = ownSize ? 400 : Math.min(h, Math.floor(w * 3 / 4));
    const x = Math.floor((w - dw) / 2) + (9 * column + 4) * dw / 720;
    const y = Math.floor((h - dh) / 2) + (16 * row + 8) * dh / 400;
    return { x: box.left + x * box.width / w, y: box.top + y * box.height / h };
  }, column, row);
}

// Waits until the machine has taken `count` more keys than `before` and
// one more pass is done or the program waits, so each lands in a pass of
// its own as a person's would.
async function taken(page, before, count) {
  await page.waitForFunction((n) => testpat.stats.keys.length >= n || testpat.ended,
    { timeout: 60000 }, before + count);
  const { passes } = await web.stats(page);
  await page.waitForFunction((n) => testpat.stats.passes > n || testpat.stats.waiting ||
    testpat.ended, { timeout: 60000 }, passes);
}

async function keyCount(page) {
  return (await web.stats(page)).keys.length;
}

// A tap on the menu's entry `entry` (0 EXIT ... 7 HV test); `typed`: the
// keys it is to type.
async function tapEntry(page, entry, typed) {
  const before = await keyCount(page);
  const point = await cellPoint(page, 10, entry === 0 ? 5 : 6 + entry);
  await page.touchscreen.tap(point.x, point.y);
  if (typed > 0) await taken(page, before, typed);
}

// A button of the bar, tapped; the bar is brought up first if it went.
async function pressButton(page, name) {
  if (await page.$eval('#controls', (bar) => bar.hidden)) {
    await page.touchscreen.tap(2, 2);  // the black corner: types nothing
    await page.waitForFunction(() => !document.getElementById('controls').hidden);
  }
  const button = await page.$(`#controls button[aria-label="${name}"]`);
  const box = await button.boundingBox();
  const before = await keyCount(page);
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  if (name !== 'Full screen') await taken(page, before, 1);
}

// Each pattern, reached by two taps on its entry, with the colour keys it
// reads from the bar, then left with a key of the bar.
const walks = [
  { name: 'Lissajous 1', entry: 1, keys: ['Up', 'Right', 'PgUp', 'Ctrl+PgUp'], leave: 'Esc' },
  { name: 'Lissajous 2', entry: 2, keys: ['Down', 'Left', 'PgDn', 'Ctrl+PgDn'], leave: 'Enter' },
  { name: 'colour bars 1', entry: 3, keys: [], leave: 'Space' },
  { name: 'colour bars 2', entry: 4, keys: [], leave: 'Esc' },
  { name: 'crosshatch', entry: 5, keys: ['Up', 'PgUp', 'Down'], leave: 'Esc' },
  { name: 'dot grid', entry: 6, keys: ['Down', 'PgDn'], leave: 'Enter' },
  { name: 'HV test', entry: 7, keys: ['Up', 'PgUp'], leave: 'Esc' },
];

describe('touch alone reaches every pattern and colour key', { concurrency: web.windows }, () => {
  for (const [device, viewport] of Object.entries(viewports)) {
    // On the tablet the picture fits at its own size, to compare with the
    // snapshot pixel for pixel; the phones show it filled.
    const ownSize = device === 'tablet';
    test(device, () => withTouch(viewport, ownSize ? '?scale=1' : '', async (page) => {
      let highlighted = 0;
      const expected = [];
      for (const walk of walks) {
        // From the highlighted entry to this one, the short way round.
        const down = (walk.entry - highlighted + 8) % 8;
        const moves = down <= 8 - down ? Array(down).fill('Down') : Array(8 - down).fill('Up');
        await tapEntry(page, walk.entry, moves.length);
        await tapEntry(page, walk.entry, 1);
        expected.push(...moves, 'Enter');
        highlighted = walk.entry;
        for (const key of walk.keys) {
          await pressButton(page, key);
          expected.push(key);
        }
        // A few passes of an animated pattern go by first.
        const { passes } = await web.stats(page);
        if (walk.entry <= 2 || walk.entry === 7) await web.waitForPasses(page, passes + 25);
        if (ownSize) {
          web.expectSameAsSnapshot(await web.capture(page),
            `touch-${walk.name.replace(/\W+/g, '-')}`);
        }
        await pressButton(page, walk.leave);
        expected.push(walk.leave);
      }
      await pressButton(page, 'F1');
      await pressButton(page, 'Space');
      expected.push('F1', 'Space');
      const typed = (await web.stats(page)).keys.map(([, word]) => word);
      assert.deepEqual(typed, expected.map((key) => words[key]));
      assert.equal(await page.evaluate(() => testpat.ended), false);
    }));
  }
});

test('the bar comes with a touch, goes by itself and never moves the picture', () =>
  withTouch(viewports.phone, '', async (page) => {
    const look = () => page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const box = canvas.getBoundingClientRect();
      const centre = document.elementFromPoint(box.left + box.width / 2,
        box.top + box.height / 2);
      return { bar: !document.getElementById('controls').hidden, onCentre: centre.id,
        box: [box.left, box.top, box.width, box.height].join(), size: `${canvas.width}x${canvas.height}`,
        pictures: testpat.stats.pictures };
    });
    const before = await look();
    assert.equal(before.bar, false, 'the bar shows before any touch');
    assert.equal(before.onCentre, 'screen');
    await page.touchscreen.tap(2, 2);
    await page.waitForFunction(() => !document.getElementById('controls').hidden);
    const shown = await look();
    assert.deepEqual({ ...shown, bar: false }, before, 'the picture moved or was drawn again');
    // Every key a screen reads, each a button a finger can hit.
    const buttons = await page.$$eval('#controls button', (all) => all.map((button) => {
      const box = button.getBoundingClientRect();
      return { name: button.getAttribute('aria-label'), width: box.width, height: box.height };
    }));
    assert.deepEqual(buttons.map((b) => b.name).sort(), [...buttonNames].sort());
    for (const b of buttons) {
      assert.ok(b.width >= 44 && b.height >= 44, `${b.name} is ${b.width}x${b.height} CSS px`);
    }
    // As the accessibility tree names them.
    const tree = await page.accessibility.snapshot({ interestingOnly: true });
    const named = [];
    const walk = (node) => {
      if (node.role === 'button') named.push(node.name);
      for (const child of node.children ?? []) walk(child);
    };
    walk(tree);
    assert.deepEqual(named.sort(), [...buttonNames].sort());
    // No touch for a while: the bar goes, the picture is as it was.
    await page.waitForFunction(() => document.getElementById('controls').hidden,
      { timeout: 60000 });
    assert.deepEqual(await look(), before);
  }));

test('a swipe and a long press on an entry type nothing', () =>
  withTouch(viewports.phone, '', async (page) => {
    const from = await cellPoint(page, 10, 9);
    const client = await page.createCDPSession();
    const touch = (type, points) => client.send('Input.dispatchTouchEvent', { type,
      touchPoints: points });
    // A swipe across two entries.
    await touch('touchStart', [{ x: from.x, y: from.y }]);
    for (let i = 1; i <= 5; ++i) await touch('touchMove', [{ x: from.x + 20 * i, y: from.y + 8 * i }]);
    await touch('touchEnd', []);
    // A long press.
    const menu = await page.evaluate(() => {
      window.menus = 0;
      addEventListener('contextmenu', (event) => {
        if (!event.defaultPrevented) ++window.menus;
      });
      return true;
    });
    assert.ok(menu);
    await touch('touchStart', [{ x: from.x, y: from.y }]);
    await web.sleep(1200);
    await touch('touchEnd', []);
    // One tap more that does type, so the two before have had their time.
    await tapEntry(page, 1, 1);
    const { keys } = await web.stats(page);
    assert.deepEqual(keys.map(([, word]) => word), [words.Down]);
    assert.equal(await page.evaluate(() => window.menus), 0);
  }));

test('the line below the picture speaks of taps and fits a phone', () =>
  withTouch(viewports.phone, '', async (page) => {
    const line = await page.$eval('#note', (note) => ({ text: note.textContent,
      fits: note.scrollWidth <= note.clientWidth && note.getBoundingClientRect().right <= innerWidth }));
    assert.match(line.text, /^Tap a menu entry/);
    assert.doesNotMatch(line.text, /Press a key/);
    assert.match(line.text, /Full screen/);
    assert.match(line.text, /\?scale=integer/);
    assert.ok(line.fits, 'the line is cut off');
  }));
