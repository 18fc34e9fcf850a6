// The Lissajous patterns' background keys, Ctrl+PgUp and Ctrl+PgDn, where
// the browser keeps them for its tabs (Firefox always, Chrome in a
// window): Alt+PgUp and Alt+PgDn on the keyboard stand in for them, and
// the control bar has them for a mouse. Each screen equals
// testpat-snapshot's picture of the program's own keys.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support.js');

const open = web.testpatOpener();

async function withTestpat(body) {
  const page = await open({ query: '?scale=1' });
  try {
    await body(page);
    assert.deepEqual(page.errors, []);
  } finally {
    await web.closeTestpat(page);
  }
}

async function taken(page, before) {
  await page.waitForFunction((n) => testpat.stats.keys.length > n, { timeout: 60000 }, before);
  const { passes } = await web.stats(page);
  await web.waitForPasses(page, passes + 1);
}

const words = (page) => web.stats(page).then(({ keys }) => keys.map(([, word]) => word));

test('Alt+PgUp and Alt+PgDn change the background', () => withTestpat(async (page) => {
  await web.typeScript(page, 'Down Enter +5');
  for (const key of ['PageUp', 'PageUp', 'PageDown', 'PageUp']) {
    const { keys } = await web.stats(page);
    await page.keyboard.down('Alt');
    await page.keyboard.press(key);
    await page.keyboard.up('Alt');
    await taken(page, keys.length);
  }
  await web.waitForPasses(page, (await web.stats(page)).passes + 10);
  assert.deepEqual((await words(page)).slice(2), [0x8400, 0x8400, 0x7600, 0x8400]);
  web.expectSameAsSnapshot(await web.capture(page), 'alt-page-keys');
}));

test('the control bar has them for a mouse', () => withTestpat(async (page) => {
  await web.typeScript(page, 'Down Enter +5');
  // Alt+Enter back to a window, where the browser keeps Ctrl+PgUp.
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.mouse.move(100, 100);
  await page.mouse.move(120, 110);
  await page.waitForFunction(() => !document.getElementById('controls').hidden);
  for (const name of ['Ctrl+PgUp', 'Ctrl+PgUp', 'Ctrl+PgDn', 'PgUp']) {
    const { keys } = await web.stats(page);
    await page.click(`#controls button[aria-label="${name}"]`);
    await taken(page, keys.length);
  }
  assert.deepEqual((await words(page)).slice(2), [0x8400, 0x8400, 0x7600, 0x4900]);
  web.expectSameAsSnapshot(await web.capture(page), 'bar-page-keys');
}));
