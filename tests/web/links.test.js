// A link to a chosen screen: #lissajous1, #crosshatch and the rest open the
// page on that screen, the menu's own keys typed for it at start, so each
// is testpat-snapshot's picture of those keys. An unknown name opens the
// menu and says which names there are; a fresh start after the end is at
// the menu.
'use strict';

const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support.js');

const open = web.testpatOpener();

// The names and the keys a person types from the menu for each.
const links = [
  ['lissajous1', 'Down Enter'],
  ['lissajous2', 'Down Down Enter'],
  ['bars1', 'Down Down Down Enter'],
  ['bars2', 'Down Down Down Down Enter'],
  ['crosshatch', 'Up Up Up Enter'],
  ['dots', 'Up Up Enter'],
  ['hv', 'Up Enter'],
  ['help', 'F1'],
];
const words = { Enter: 0x1c0d, F1: 0x3b00, Up: 0x4800, Down: 0x5000 };

describe('each link opens its screen', { concurrency: web.windows }, () => {
  for (const [name, keys] of links) {
    test(`#${name}`, async () => {
      const page = await open({ query: `?scale=1#${name}` });
      try {
        const typed = keys.split(' ');
        await page.waitForFunction((n) => testpat.stats.keys.length >= n, { timeout: 60000 },
          typed.length);
        // An animated screen a few passes on; a still one waiting for a key.
        const { passes } = await web.stats(page);
        await page.waitForFunction((n) => testpat.stats.waiting || testpat.stats.passes >= n,
          { timeout: 60000 }, passes + 30);
        const shot = await web.capture(page);
        assert.deepEqual(shot.stats.keys.map(([, word]) => word), typed.map((key) => words[key]));
        web.expectSameAsSnapshot(shot, `link-${name}`);
        assert.deepEqual(page.errors, []);
      } finally {
        await web.closeTestpat(page);
      }
    });
  }
});

test('an unknown name opens the menu and names the screens there are', async () => {
  const page = await open({ query: '?scale=1#menu2' });
  try {
    await page.waitForFunction(() => /No screen is called/.test(
      document.getElementById('note').textContent));
    assert.match(await page.$eval('#note', (note) => note.textContent),
      /No screen is called \u201cmenu2\u201d; there are lissajous1, lissajous2, bars1, bars2, crosshatch, dots, hv, help/);
    await web.sleep(300);
    assert.equal((await web.stats(page)).keys.length, 0);
    web.expectSameAsSnapshot(await web.capture(page), 'link-unknown');
  } finally {
    await web.closeTestpat(page);
  }
});

test('a fresh start after the end is at the menu', async () => {
  const page = await open({ query: '?scale=1#bars1' });
  try {
    await page.waitForFunction(() => testpat.stats.keys.length >= 4);
    // The chart ends, the menu is back, and EXIT ends the run.
    await web.typeScript(page, 'Space Up Up Up Enter');
    await page.waitForFunction(() => testpat.ended);
    await page.keyboard.press('KeyX');
    await page.waitForFunction(() => !testpat.ended && testpat.stats.firstPicture !== null);
    await web.sleep(300);
    assert.equal((await web.stats(page)).keys.length, 0);
    web.expectSameAsSnapshot(await web.capture(page), 'link-started-again');
  } finally {
    await web.closeTestpat(page);
  }
});
