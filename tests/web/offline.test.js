// The page without a network: after one visit its service worker serves
// every file of the build, so a reload with the server gone still starts
// testpat, links to a screen included; the manifest names the icon. And
// opened from a file, the page says in a plain sentence how to serve it.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const web = require('./support.js');

const opener = web.testpatOpener();

test('after one visit a reload with no server starts testpat', async () => {
  const browser = await web.launch();
  const server = await web.startSite();
  try {
    const page = await web.openTestpat(browser, server.url);
    // The first visit: the worker has kept the files and serves the page.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
      { timeout: 60000 });
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      return (await fetch(link.href)).json();
    });
    assert.equal(manifest.display, 'fullscreen');
    assert.ok(manifest.icons.some((icon) => icon.src === 'testpat-256.png' &&
      icon.sizes === '256x256'), JSON.stringify(manifest.icons));
    assert.ok(manifest.icons.some((icon) => icon.src === 'testpat.svg'));

    // No network: the server is gone, its connections too.
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    for (const address of ['', '?scale=1#crosshatch']) {
      await page.goto(server.url + address);
      await page.waitForFunction(() => window.testpat && testpat.stats.firstPicture !== null,
        { timeout: 60000 });
    }
    // The link still types its keys, and the icons are there.
    await page.waitForFunction(() => testpat.stats.keys.length >= 4);
    const icons = await page.evaluate(async () => Promise.all(['testpat.svg', 'testpat-256.png']
      .map(async (name) => (await fetch(name)).status)));
    assert.deepEqual(icons, [200, 200]);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});

test('opened from a file, the page says how to serve it', async () => {
  const page = await opener();
  try {
    await page.goto(`file://${path.join(process.env.TESTPAT_SITE, 'index.html')}`);
    await page.waitForFunction(() => /served/.test(document.getElementById('note').textContent));
    const line = await page.$eval('#note', (note) => note.textContent);
    assert.match(line, /^This page runs only when served: in its folder run \u201cpython3 -m http\.server --bind 127\.0\.0\.1 8000\u201d and open http:\/\/127\.0\.0\.1:8000\/\.$/);
    assert.doesNotMatch(line, /TypeError|Failed to fetch/);
    assert.deepEqual(page.errors, []);
  } finally {
    await web.closeTestpat(page);
  }
});
