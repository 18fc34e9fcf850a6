// The program's keys typed in the browser, through the page's key handler
// and the one key table: the menu's, each pattern's, F1, and Esc back to
// the menu and out. Every screen they lead to equals testpat-snapshot's
// picture of the same keys and frame. The keys the page keeps from the
// browser do not scroll the page, and the page starts the program again
// after it ends.
'use strict';

const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support.js');

const open = web.testpatOpener();

async function withTestpat(options, body) {
  const page = await open(options);
  try {
    await body(page);
    assert.deepEqual(page.errors, []);
  } finally {
    await web.closeTestpat(page);
  }
}

// Key scripts as the snapshot tool reads them; "+N" lets N passes go by.
const screens = [
  ['menu: Down moves the highlight', 'Down Down Down'],
  ['menu: Up wraps round from EXIT', 'Up Up'],
  ['menu: capital H acts as Up, P as Down', 'P P H'],
  ['menu: F1 shows the help page', 'F1'],
  ['help: any key goes back to the menu', 'F1 Space'],
  ['Lissajous 1: ratio, drift and colours up', 'Down Enter Up Up Right Right PgUp Ctrl+PgUp +20'],
  ['Lissajous 1: ratio, drift and colours down', 'Down Enter Down Down Down Left PgDn Ctrl+PgDn +20'],
  ['Lissajous 2: its keys', 'Down Down Enter Up Right PgUp Ctrl+PgUp +20'],
  ['colour bars 1: any key goes back', 'Down Down Down Enter Space'],
  ['colour bars 2: shown until a key', 'Down Down Down Down Enter'],
  ['crosshatch: line and background colours', 'Up Up Up Enter Up Up PgUp +5'],
  ['dots: dot and background colours', 'Up Up Enter Down PgDn PgDn +5'],
  ['HV test: its colours', 'Up Enter Up PgUp +30'],
  ['Esc leaves Lissajous 1 for the menu', 'Down Enter +10 Esc'],
  ['Esc leaves the crosshatch for the menu', 'Up Up Up Enter +5 Esc'],
];

// Firefox leaves full screen on Esc and keeps the key from the page (the
// first key asks for full screen): there Esc comes from the control bar.
const firefoxKeepsEsc = web.inFirefox && 'Firefox keeps Esc in full screen to leave it';

describe('screens', { concurrency: web.windows }, () => {
  for (const [name, script] of screens) {
    const skip = script.split(' ').includes('Esc') && firefoxKeepsEsc;
    test(name, { skip }, () => withTestpat({ query: '?scale=1' }, async (page) => {
      await web.typeScript(page, script);
      web.expectSameAsSnapshot(await web.capture(page), name.replace(/\W+/g, '-'));
    }));
  }
});

test('Esc at the menu ends the program; any key starts it again', { skip: firefoxKeepsEsc }, () =>
  withTestpat({ query: '?scale=1' }, async (page) => {
    // The visit's first key only asks for full screen when it is Esc.
    await web.typeScript(page, 'Down Up');
    await web.typeKey(page, 'Esc');
    await page.waitForFunction(() => testpat.ended);
    assert.match(await page.$eval('#note', (note) => note.textContent),
      /testpat has ended\. Press any key but Esc, or tap, to start it again\./);
    // What it left: the text screen cleared, light grey on black; nothing
    // of the menu.
    const left = await web.capture(page);
    const colours = new Set();
    for (let i = 0; i < left.rgba.length; i += 4) {
      colours.add(left.rgba.readUInt32BE(i) >>> 8);
    }
    assert.ok([...colours].every((c) => c === 0x000000 || c === 0xaaaaaa),
      `colours left: ${[...colours].map((c) => c.toString(16))}`);

    await page.keyboard.press('KeyX');
    await page.waitForFunction(() => !testpat.ended && testpat.stats.firstPicture !== null);
    web.expectSameAsSnapshot(await web.capture(page), 'started-again');
  }));

test('EXIT ends the program as Esc does', () => withTestpat({}, async (page) => {
  await web.typeKey(page, 'Enter');
  await page.waitForFunction(() => testpat.ended);
}));

test('the keys the page keeps do not reach the browser', () => withTestpat({}, async (page) => {
  // A page long enough to scroll, and a listener after the page's own.
  await page.evaluate(() => {
    for (const element of [document.documentElement, document.body]) {
      element.style.overflow = 'auto';
      element.style.height = 'auto';
    }
    const tall = document.createElement('div');
    tall.style.height = '5000px';
    document.body.append(tall);
    window.scrollTo(0, 100);
    window.scrolledBy = window.scrollY;
    window.scrollTo(0, 0);
    window.kept = [];
    window.addEventListener('keydown', (e) => {
      if (!e.code.startsWith('Control')) window.kept.push([e.code, e.defaultPrevented]);
    });
  });
  assert.equal(await page.evaluate(() => window.scrolledBy), 100, 'the page can scroll');
  const keys = ['ArrowDown', 'PageDown', 'Space', 'End', 'ArrowUp', 'F1', 'Escape'];
  // WebDriver BiDi names the space bar by its character.
  for (const key of keys) await page.keyboard.press(web.inFirefox && key === 'Space' ? ' ' : key);
  await page.keyboard.down('Control');
  await page.keyboard.press('PageDown');
  await page.keyboard.up('Control');
  await web.sleep(200);
  const { scrolled, kept } = await page.evaluate(() => ({ scrolled: window.scrollY, kept }));
  assert.equal(scrolled, 0, 'the page scrolled');
  // Firefox keeps Esc in full screen (the first key asked for it) to leave it.
  const reached = web.inFirefox ? keys.filter((code) => code !== 'Escape') : keys;
  assert.deepEqual(kept, [...reached, 'PageDown'].map((code) => [code, true]));
}));

test('the first key asks for full screen, Alt+Enter toggles it, the pointer is hidden', () =>
  withTestpat({}, async (page) => {
    const state = () => page.evaluate(() => ({
      full: document.fullscreenElement !== null,
      note: getComputedStyle(document.getElementById('note')).display !== 'none',
      keys: testpat.stats.keys.length,
    }));
    assert.equal(await page.$eval('#screen', (canvas) => getComputedStyle(canvas).cursor), 'none');
    let now = await state();
    assert.deepEqual(now, { full: false, note: true, keys: 0 });
    assert.match(await page.$eval('#note', (note) => note.textContent),
      /Alt\+PgUp\/Alt\+PgDn do what Ctrl\+PgUp\/Ctrl\+PgDn do where the browser keeps those/);

    await web.typeKey(page, 'Down');  // a key of the program's, and a gesture
    await page.waitForFunction(() => document.fullscreenElement !== null);
    now = await state();
    assert.deepEqual(now, { full: true, note: false, keys: 1 });

    for (const full of [false, true]) {
      await page.keyboard.down('Alt');
      await page.keyboard.press('Enter');
      await page.keyboard.up('Alt');
      await page.waitForFunction((want) => (document.fullscreenElement !== null) === want, {}, full);
      assert.deepEqual(await state(), { full, note: !full, keys: 1 }, 'Alt+Enter reached the program');
    }
  }));
