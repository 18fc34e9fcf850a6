// What the browser tests share: Debian's Chromium started headless through
// puppeteer-core, testpat's page served on the loopback interface, keys
// typed as a person would, the canvas read back, and testpat-snapshot's
// picture of the same keys and frame to compare it with.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');
const { serve } = require('../../tools/web/serve.js');

const site = process.env.TESTPAT_SITE;
const snapshotTool = process.env.TESTPAT_SNAPSHOT;
const chromium = process.env.TESTPAT_CHROMIUM || 'chromium';
const output = process.env.TESTPAT_OUTPUT || path.join(os.tmpdir(), 'testpat-web');

// Which browser a test file drives: Debian's Chromium through the DevTools
// protocol, or with TESTPAT_BROWSER=firefox Debian's Firefox ESR through
// WebDriver BiDi.
const browserName = process.env.TESTPAT_BROWSER === 'firefox' ? 'firefox' : 'chromium';
const firefox = process.env.TESTPAT_FIREFOX || 'firefox-esr';
const inFirefox = browserName === 'firefox';

// The browser with a fresh profile and nothing that reaches the network.
async function launch() {
  if (inFirefox) {
    return puppeteer.launch({
      browser: 'firefox', executablePath: firefox, headless: true, protocol: 'webDriverBiDi',
      extraPrefsFirefox: {
        'network.proxy.type': 0,
        'app.update.enabled': false,
        'browser.safebrowsing.malware.enabled': false,
        'browser.safebrowsing.phishing.enabled': false,
        'datareporting.policy.dataSubmissionEnabled': false,
      },
    });
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'testpat-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`];
  // Chromium's sandbox cannot start as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

async function startSite() {
  assert.ok(site && fs.existsSync(path.join(site, 'index.html')), `no page in ${site}`);
  const server = await serve(site, 0);
  server.url = `http://127.0.0.1:${server.address().port}/`;
  return server;
}

// A fresh page of testpat at its menu, in a window of its own (a tab
// behind another is hidden, and gets no animation frames). `query` is the
// address's query and fragment (e.g. "?scale=1", "#dots"); `touch` makes it
// a phone or tablet's page, touched and not clicked (Chromium only);
// `before` runs in the page before any of its own scripts. Close it with
// closeTestpat.
async function openTestpat(browser, url,
  { width = 800, height = 600, scale = 1, query = '', touch = false, before = null } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: touch,
    isMobile: touch });
  if (touch) {
    // A touch screen and no mouse, as the page's media queries see it.
    const client = await page.createCDPSession();
    await client.send('Emulation.setEmitTouchEventsForMouse', { enabled: true });
    await client.send('Emulation.setEmulatedMedia', { features: [
      { name: 'pointer', value: 'coarse' }, { name: 'any-pointer', value: 'coarse' },
      { name: 'hover', value: 'none' }, { name: 'any-hover', value: 'none' }] });
  }
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url + query);
  // Firefox opens a page as a tab of one window: the one in front is shown.
  if (inFirefox) await page.bringToFront();
  await page.waitForFunction(() => window.testpat && testpat.stats.firstPicture !== null);
  return page;
}

const closeTestpat = (page) => page.browserContext().close();

// For a test file: one Chromium and one site for all its tests, started
// before the first and closed after the last. Returns how to open testpat
// on them (openTestpat's options).
function testpatOpener() {
  const { before, after } = require('node:test');
  let browser;
  let server;
  before(async () => {
    browser = await launch();
    server = await startSite();
  });
  after(async () => {
    await browser?.close();
    server?.close();
  });
  return (options) => openTestpat(browser, server.url, options);
}

// The host's figures as the screen has them now.
const stats = (page) => page.evaluate(() => testpat.report());

async function waitForPasses(page, passes) {
  await page.waitForFunction((n) => testpat.stats.passes >= n, { timeout: 60000 }, passes);
}

// The names the snapshot tool's key scripts use, and the keys puppeteer
// types for them.
const keyNames = {
  Enter: 'Enter', Esc: 'Escape', F1: 'F1', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft',
  Right: 'ArrowRight', PgUp: 'PageUp', PgDn: 'PageDown', Space: inFirefox ? ' ' : 'Space',
};

// Types one key of a snapshot script ("Down", "Ctrl+PgUp", "h", "H" with
// Shift) and waits until the machine has taken it and one more pass is
// done or the program waits for a key, so every key lands in a pass of its
// own.
async function typeKey(page, name) {
  let before = await stats(page);
  // The first pass after a wait for a key has no frame of its own on the
  // headless host (see snapshotTimeline): no key goes in it.
  const last = before.keys[before.keys.length - 1];
  if (last && last[2] && before.passes === last[0] + 1) {
    await waitForPasses(page, before.passes + 1);
    before = await stats(page);
  }
  const ctrl = name.startsWith('Ctrl+');
  const shift = /^[A-Z]$/.test(name);  // a capital letter, typed with Shift
  const key = shift ? `Key${name}` : keyNames[ctrl ? name.slice(5) : name] ?? name;
  const modifier = ctrl ? 'Control' : shift ? 'Shift' : null;
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  if (modifier) await page.keyboard.up(modifier);
  await page.waitForFunction((n) => testpat.stats.keys.length > n || testpat.ended,
    {}, before.keys.length);
  const after = await stats(page);
  await page.waitForFunction((n) => testpat.stats.passes > n || testpat.stats.waiting ||
    testpat.ended, { timeout: 60000 }, after.passes);
}

// Types a snapshot key script: keys, and "+N" to let N passes go by.
async function typeScript(page, script) {
  for (const token of script.split(/\s+/).filter(Boolean)) {
    if (token.startsWith('+')) {
      const { passes } = await stats(page);
      if (passes > 0) await waitForPasses(page, passes + Number(token.slice(1)));
    } else {
      await typeKey(page, token);
    }
  }
}

// Waits until the canvas has its size in device pixels after a change of
// layout (the first key asks for full screen) and the picture is drawn on
// it again.
async function settle(page) {
  await page.waitForFunction(() => {
    const box = document.getElementById('area').getBoundingClientRect();
    const { width, height } = testpat.areaSize;
    return Math.abs(width - box.width * devicePixelRatio) < 1 &&
      Math.abs(height - box.height * devicePixelRatio) < 1 &&
      testpat.stats.drawnOn === `${width}x${height}`;
  });
  // Two of the screen's frames more, for what a key asked for at the last
  // moment: one for the pass that takes it, one to show what it made.
  await page.evaluate(() => testpat.report({ frames: 2 }));
}

// The canvas and the counters as the screen had them at one moment, so the
// picture is the one the counters describe.
async function capture(page) {
  const shot = await page.evaluate(async () => {
    const { width, height, rgba: pixels, stats } = await testpat.capture();
    let binary = '';
    for (let i = 0; i < pixels.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    }
    return { width, height, rgba: btoa(binary), stats };
  });
  shot.rgba = Buffer.from(shot.rgba, 'base64');
  return shot;
}

// The BIOS words the key log holds, as the snapshot tool's key names.
function scriptName(word) {
  const names = { 0x1c0d: 'Enter', 0x011b: 'Esc', 0x3b00: 'F1', 0x4800: 'Up', 0x5000: 'Down',
    0x4b00: 'Left', 0x4d00: 'Right', 0x4900: 'PgUp', 0x5100: 'PgDn', 0x8400: 'Ctrl+PgUp',
    0x7600: 'Ctrl+PgDn', 0x3920: 'Space' };
  if (names[word]) return names[word];
  const character = word & 0xff;
  assert.ok(character > 32 && character < 127, `no script name for key ${word.toString(16)}`);
  return String.fromCharCode(character);
}

// The snapshot run that reproduces what the page did. The headless host's
// frames go on while the program waits for a key; the page counts passes,
// the program's retrace waits. So a key the machine took while waiting is
// typed in the frame after the last key, and one taken between two passes
// in the frame of its pass, counted on from the last wait; the picture is
// the one of the last pass, or any after the last key on a still screen.
// The headless host hands over a key at the very start of a vertical
// blank, so the first retrace wait after it finds the retrace already on
// and presents nothing: its frame after the key shows the second pass. In
// the browser that first wait presents, unless it too came in a retrace
// (`firstPassShown` false), as by chance it may. A number instead says how
// many frames after the key the picture of its first pass came up (true is
// 1, false 0).
function snapshotTimeline(keys, pass, firstPassShown = true) {
  const lag = Number(firstPassShown);
  const tokens = [];
  let frame = 0;
  let offset = 0;  // frame - pass
  for (const [at, word, idle] of keys) {
    const due = idle ? frame + 1 : at + offset;
    assert.ok(due > frame, `two keys in frame ${due}: the script cannot say so`);
    if (due > frame + 1) tokens.push(`+${due - frame - 1}`);
    tokens.push(scriptName(word));
    frame = due;
    if (idle) offset = due - at - lag;
  }
  return { script: tokens.join(' '), frame: Math.max(pass + offset, frame + 1) };
}

// A PNG as libpng writes the snapshot tool's, or a browser its
// screenshots: 8-bit RGB or RGBA, not interlaced; given as RGB.
function readPng(file) {
  const data = fs.readFileSync(file);
  assert.equal(data.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', `${file}: not a PNG`);
  let width = 0;
  let height = 0;
  let channels = 3;
  const compressed = [];
  for (let at = 8; at < data.length;) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = body[9] === 6 ? 4 : 3;
      assert.deepEqual([...body.subarray(8, 13)], [8, channels === 4 ? 6 : 2, 0, 0, 0],
        `${file}: not 8-bit RGB or RGBA`);
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = (line[x] + predicted) & 0xff;
    }
  }
  if (channels === 3) return { width, height, rgb: pixels };
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, o = 0; i < pixels.length; i += 4, o += 3) pixels.copy(rgb, o, i, i + 3);
  return { width, height, rgb };
}

// What the browser shows of the screen's area, as a person sees it: its
// device pixels in a screenshot of the viewport, as RGB. (The viewport,
// cropped here: a browser rounds a clip in CSS pixels its own way.)
async function screenshotOfArea(page) {
  const area = await page.$eval('#area', (element) => {
    const box = element.getBoundingClientRect();
    return { left: Math.round(box.left * devicePixelRatio),
      top: Math.round(box.top * devicePixelRatio), width: testpat.areaSize.width,
      height: testpat.areaSize.height };
  });
  fs.mkdirSync(output, { recursive: true });
  const file = path.join(output, `screenshot-${process.pid}.png`);
  await page.screenshot({ path: file });
  const whole = readPng(file);
  const width = Math.max(0, Math.min(area.width, whole.width - area.left));
  const height = Math.max(0, Math.min(area.height, whole.height - area.top));
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const from = ((area.top + y) * whole.width + area.left) * 3;
    whole.rgb.copy(rgb, y * width * 3, from, from + width * 3);
  }
  return { width, height, rgb };
}

// The screenshot against the captured screen, pixel for pixel. A viewport
// of a fractional device size may come a pixel short at its right or
// bottom edge in a screenshot (Firefox rounds it down): what it has is
// compared.
function expectShownAsCaptured(shown, shot, name) {
  assert.ok(Math.abs(shown.width - shot.width) <= 1 && Math.abs(shown.height - shot.height) <= 1,
    `${name}: the screenshot's size ${shown.width}x${shown.height}, the screen's ` +
    `${shot.width}x${shot.height}`);
  const width = Math.min(shown.width, shot.width);
  const height = Math.min(shown.height, shot.height);
  let differing = 0;
  let first = null;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const seen = 3 * (y * shown.width + x);
      const drawn = 4 * (y * shot.width + x);
      if (shown.rgb[seen] !== shot.rgba[drawn] || shown.rgb[seen + 1] !== shot.rgba[drawn + 1] ||
          shown.rgb[seen + 2] !== shot.rgba[drawn + 2]) {
        first ??= [x, y];
        ++differing;
      }
    }
  }
  assert.equal(differing, 0, `${name}: ${differing} pixels on the screen differ from the ` +
    `canvas, the first at (${first})`);
}

function snapshot(script, frame, name) {
  fs.mkdirSync(output, { recursive: true });
  const file = path.join(output, `${name}-snapshot.png`);
  execFileSync(snapshotTool, ['--keys', script, '--frame', String(frame), '--out', file]);
  return { ...readPng(file), file };
}

// Writes an RGB picture as a PNG (uncompressed deflate blocks are enough).
function writePng(file, width, height, rgb) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const lines = [];
  for (let y = 0; y < height; ++y) {
    lines.push(Buffer.from([0]), rgb.subarray(y * width * 3, (y + 1) * width * 3));
  }
  fs.writeFileSync(file, Buffer.concat([
    Buffer.from('89504e470d0a1a0a', 'hex'), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(lines))), chunk('IEND', Buffer.alloc(0)),
  ]));
}

// The w x h picture centred on the captured canvas, as RGB.
function centredPicture(shot, width, height) {
  const left = Math.floor((shot.width - width) / 2);
  const top = Math.floor((shot.height - height) / 2);
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const from = ((top + y) * shot.width + left + x) * 4;
      rgb.set(shot.rgba.subarray(from, from + 3), (y * width + x) * 3);
    }
  }
  return rgb;
}

// The canvas (at one pixel to a pixel) against the snapshot of the same
// keys and frame; on a mismatch both pictures are saved and named.
// testpat-snapshot's picture of the keys and frame of a captured page.
function snapshotOf(shot, name, firstPassShown = true) {
  const { script, frame } = snapshotTimeline(shot.stats.keys, shot.stats.passes, firstPassShown);
  return snapshot(script, frame, name);
}

// The picture against testpat-snapshot's of the same keys. An animated one
// is tried on the two timelines of the first pass after a key the program
// waited for, then one frame either side of those: under heavy load a
// browser has been seen to end one frame off both, which the machine's own
// counts do not show. Every pixel still has to match a frame of the native
// program with the same keys.
function expectSameAsSnapshot(shot, name) {
  let mismatch;
  const lags = shot.stats.passes === 0 ? [1] : [1, 0, 2, -1];
  for (const lag of lags) {
    let timeline;
    try {
      timeline = snapshotTimeline(shot.stats.keys, shot.stats.passes, lag);
    } catch (error) {
      if (lag === 1) throw error;
      continue;  // the keys cannot have come so
    }
    const { script, frame } = timeline;
    const expected = snapshot(script, frame, name);
    const actual = centredPicture(shot, expected.width, expected.height);
    let differing = 0;
    let first = -1;
    for (let i = 0; i < actual.length; i += 3) {
      if (actual[i] !== expected.rgb[i] || actual[i + 1] !== expected.rgb[i + 1] ||
          actual[i + 2] !== expected.rgb[i + 2]) {
        if (first < 0) first = i / 3;
        ++differing;
      }
    }
    if (differing === 0) {
      if (lag > 1 || lag < 0) {
        console.log(`${name}: the picture of frame ${frame}, its first pass ${lag} frames after the key`);
      }
      return { script, frame };
    }
    if (!mismatch) {
      const file = path.join(output, `${name}-canvas.png`);
      writePng(file, expected.width, expected.height, actual);
      mismatch = `${name}: ${differing} pixels differ from testpat-snapshot --keys "${script}" ` +
        `--frame ${frame}, the first at (${first % expected.width}, ` +
        `${Math.floor(first / expected.width)}); expected ${path.join(output, `${name}-expected.png`)}, actual ${file}`;
      fs.copyFileSync(expected.file, path.join(output, `${name}-expected.png`));
    }
  }
  assert.fail(mismatch);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// How many windows may animate at once: a page that falls behind its
// frames cannot be replayed, so a small machine runs them one at a time.
// Firefox shows one tab of its window at a time, and a tab behind is hidden.
const windows = inFirefox ? 1 : Math.max(1, Math.min(4, Math.floor(os.availableParallelism() / 3)));

module.exports = {
  windows, browserName, inFirefox,
  launch, startSite, openTestpat, closeTestpat, testpatOpener, stats, waitForPasses, typeKey, typeScript, settle,
  capture, snapshotTimeline, snapshotOf, expectSameAsSnapshot, readPng, screenshotOfArea,
  expectShownAsCaptured, sleep,
};
