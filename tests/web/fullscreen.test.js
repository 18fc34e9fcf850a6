// A safe way out of full screen: Esc held down (the browser's way out) is
// no Esc at all to the program, a single Esc is one, the visit's first Esc
// only asks for full screen, and the program's end leaves full screen and
// gives back the keys the page took. Full screen takes only the keys the
// program needs from the browser.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support.js');

const open = web.testpatOpener();

// Keyboard Lock, watched: what the page locks and when it unlocks (the
// headless browser has no keyboard to lock).
async function watchKeyboardLock(page) {
  await page.evaluate(() => {
    window.locks = [];
    const keyboard = navigator.keyboard ?? {};
    Object.defineProperty(navigator, 'keyboard', { value: keyboard, configurable: true });
    keyboard.lock = (keys) => {
      window.locks.push(['lock', keys ?? 'all']);
      return Promise.resolve();
    };
    keyboard.unlock = () => window.locks.push(['unlock']);
  });
}

async function withTestpat(options, body) {
  const page = await open(options);
  try {
    await watchKeyboardLock(page);
    await body(page);
    assert.deepEqual(page.errors, []);
  } finally {
    await web.closeTestpat(page);
  }
}

const fullScreen = (page) => page.evaluate(() => document.fullscreenElement !== null);
const escapes = async (page) =>
  (await web.stats(page)).keys.filter(([, word]) => word === 0x011b).length;

// Holds Esc as a keyboard does: one press, then a repeat every 33 ms.
async function holdEscape(page, ms) {
  await page.keyboard.down('Escape');
  for (let held = 0; held < ms; held += 33) {
    await web.sleep(33);
    await page.keyboard.down('Escape');  // puppeteer sends it as a repeat
  }
  await page.keyboard.up('Escape');
}

test('Esc held for two seconds in full screen ends nothing, in a pattern or at the menu', () =>
  withTestpat({ query: '?scale=1' }, async (page) => {
    await web.typeScript(page, 'Down Enter +10');  // the first key asks for full screen
    await page.waitForFunction(() => document.fullscreenElement !== null);
    assert.deepEqual(await page.evaluate(() => window.locks),
      [['lock', ['Escape', 'PageUp', 'PageDown']]], 'full screen locks only Esc, PgUp, PgDn');
    const { passes } = await web.stats(page);
    await holdEscape(page, 2000);
    await web.waitForPasses(page, passes + 10);
    assert.equal(await escapes(page), 0, 'a held Esc reached the program');
    // Still in Lissajous 1: one Esc leaves it for the menu, where a held
    // one changes nothing either.
    await web.typeKey(page, 'Esc');
    assert.equal(await escapes(page), 1);
    await holdEscape(page, 2000);
    await web.sleep(200);
    assert.equal(await page.evaluate(() => testpat.ended), false, 'the program ended');
    assert.equal(await escapes(page), 1);
    // The menu is there to take a key: Down moves its highlight.
    await web.typeKey(page, 'Down');
    await web.settle(page);
    web.expectSameAsSnapshot(await web.capture(page), 'held-esc-menu-after');
  }));

// Firefox leaves full screen on Esc and keeps the key from the page.
const firefoxKeepsEsc = web.inFirefox && 'Firefox keeps Esc in full screen to leave it';

test('ending the program leaves full screen and gives back the keys', { skip: firefoxKeepsEsc }, () =>
  withTestpat({}, async (page) => {
    await web.typeKey(page, 'Down');
    await web.typeKey(page, 'Up');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await web.typeKey(page, 'Esc');  // at the menu, once: the end
    await page.waitForFunction(() => testpat.ended);
    await page.waitForFunction(() => document.fullscreenElement === null);
    assert.deepEqual((await page.evaluate(() => window.locks)).at(-1), ['unlock']);
    // An Esc after the end is no fresh start; another key is.
    await page.keyboard.press('Escape');
    await web.sleep(200);
    assert.equal(await page.evaluate(() => testpat.ended), true);
    assert.equal(await fullScreen(page), false);
    await page.keyboard.press('KeyX');
    await page.waitForFunction(() => !testpat.ended && testpat.stats.firstPicture !== null);
  }));

test("EXIT's end leaves full screen too", () => withTestpat({}, async (page) => {
  await web.typeKey(page, 'Down');
  await web.typeKey(page, 'Up');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await web.typeKey(page, 'Enter');
  await page.waitForFunction(() => testpat.ended && document.fullscreenElement === null);
}));

test("the visit's first key, Esc, only asks for full screen", { skip: firefoxKeepsEsc }, () =>
  withTestpat({}, async (page) => {
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await web.sleep(200);
    assert.equal(await page.evaluate(() => testpat.ended), false, 'the first Esc ended it');
    assert.equal((await web.stats(page)).keys.length, 0);
    // The next one is the program's: at the menu it ends the run.
    await web.typeKey(page, 'Esc');
    await page.waitForFunction(() => testpat.ended);
  }));

test('any other first key is the program\'s as well', () => withTestpat({}, async (page) => {
  await web.typeKey(page, 'Down');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  assert.deepEqual((await web.stats(page)).keys.map(([, word]) => word), [0x5000]);
}));

test('the keys a held arrow repeats still reach the program', () =>
  withTestpat({}, async (page) => {
    await web.typeKey(page, 'Down');
    await page.keyboard.down('ArrowDown');
    for (let i = 0; i < 3; ++i) {
      const { keys } = await web.stats(page);
      await page.keyboard.down('ArrowDown');  // a repeat
      await page.waitForFunction((n) => testpat.stats.keys.length > n, {}, keys.length);
    }
    await page.keyboard.up('ArrowDown');
    // The press, three repeats, and the first Down.
    assert.equal((await web.stats(page)).keys.length, 5);
  }));

test('Firefox: Esc in full screen leaves it, and the program runs on',
  { skip: !web.inFirefox && 'Chromium gives the page Esc in full screen' }, () =>
    withTestpat({}, async (page) => {
      await web.typeScript(page, 'Down Enter +10');
      await page.waitForFunction(() => document.fullscreenElement !== null);
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => document.fullscreenElement === null);
      const { passes } = await web.stats(page);
      await web.waitForPasses(page, passes + 10);
      assert.equal(await escapes(page), 0);
      assert.equal(await page.evaluate(() => testpat.ended), false);
    }));
