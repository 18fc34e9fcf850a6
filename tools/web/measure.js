// Figures for testpat's page, in one run on this machine:
//
//   transfer   the page's files, each as sent gzipped (gzip -9), and the sum
//   startup    navigation to the menu's first picture on the canvas, in
//              headless Chromium, each load in a fresh window (ms)
//   cpu        Lissajous pattern 1 for some seconds at the same picture
//              size: the native testpat (SDL host) under a private Xvfb,
//              measured by testpat-pacing-report, and Chromium's processes
//              showing the page, in % of one core and per pass
//   against    with --against <another site folder> (e.g. an older build),
//              Lissajous 1 in both pages at --size (1920x1080 by default),
//              in turns, --rounds times: each one's share of a core, and
//              the ratio of this page's to the other's, round by round and
//              as the median; and each one's split between Chromium's
//              renderers, its GPU process and the rest
//   hidden     the same page's share of a core while its tab is hidden
//
//   NODE_PATH=build/node/node_modules node tools/web/measure.js \
//       <site folder> <native testpat-traced> [--loads N] [--seconds S]
//       [--against <site folder>] [--size WxH] [--rounds N]
//       [--pacing-report PATH]
//
// The pacing report is looked for beside testpat-traced, in its build's
// tools/pacing. Needs Chromium, Xvfb and xdotool, as the tests do.
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve.js');

const ticksPerSecond = 100;  // USER_HZ on Linux
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// CPU seconds of a process and all its descendants; with `type`, of those
// of Chromium's processes of that type only (renderer, gpu-process, ...).
function cpuSeconds(root, type = null) {
  const children = new Map();
  const own = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const parent = Number(fields[1]);
    let counted = true;
    if (type) {
      try {
        const command = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8');
        counted = command.includes(`--type=${type}`);
      } catch {
        counted = false;
      }
    }
    own.set(Number(entry), counted ? (Number(fields[11]) + Number(fields[12])) / ticksPerSecond : 0);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
  }
  let total = 0;
  const walk = (pid) => {
    total += own.get(pid) || 0;
    for (const child of children.get(pid) || []) walk(child);
  };
  walk(root);
  return total;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const chromiumPath = () => process.env.TESTPAT_CHROMIUM ||
  ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((file) => fs.existsSync(file)) ||
  'chromium';

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'testpat-measure-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args });
  return { browser, profile };
}

function transfer(site) {
  const rows = fs.readdirSync(site).sort().map((name) => {
    const bytes = fs.readFileSync(path.join(site, name));
    return { name, bytes: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  });
  return { rows, total: rows.reduce((sum, row) => sum + row.gzip, 0) };
}

async function startup(browser, url, loads) {
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    await page.goto(url);
    await page.waitForFunction(() => window.testpat && testpat.stats.firstPicture !== null);
    times.push(await page.evaluate(() => testpat.stats.firstPicture));
    await context.close();
  }
  return times;
}

async function browserCpu(browser, url, seconds, size = { width: 1024, height: 768 },
  hidden = false) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(size);
  await page.goto(url);
  await page.waitForFunction(() => window.testpat && testpat.stats.firstPicture !== null);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => testpat.stats.passes > 30);
  if (hidden) {
    const front = await context.newPage();
    await front.bringToFront();
    await page.waitForFunction(() => document.hidden);
  }
  await sleep(1000);
  const pid = browser.process().pid;
  const client = await page.createCDPSession();
  await client.send('Performance.enable');
  const busy = async () => (await client.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const passes = () => page.evaluate(async () => (testpat.report ? (await testpat.report()).passes
    : testpat.stats.passes));
  const passes0 = await passes();
  const cpu0 = cpuSeconds(pid);
  const renderer0 = cpuSeconds(pid, 'renderer');
  const gpu0 = cpuSeconds(pid, 'gpu-process');
  const busy0 = await busy();
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const cpu1 = cpuSeconds(pid);
  const renderer1 = cpuSeconds(pid, 'renderer');
  const gpu1 = cpuSeconds(pid, 'gpu-process');
  const busy1 = await busy();
  const t1 = Date.now();
  const passes1 = await passes();
  const canvas = await page.$eval('#screen', (c) => `${c.width}x${c.height}`);
  await context.close();
  const elapsed = (t1 - t0) / 1000;
  return { cpu: (cpu1 - cpu0) / elapsed, renderers: (renderer1 - renderer0) / elapsed,
    gpu: (gpu1 - gpu0) / elapsed,
    thread: (busy1 - busy0) / elapsed, passes: (passes1 - passes0) / elapsed, canvas };
}

// The native program's figures from testpat-pacing-report, which runs it
// on a private Xvfb of its own: the medians of its "lissajous 1" row.
function nativeCpu(pacingReport, traced, seconds) {
  const report = execFileSync(pacingReport, ['--runs', '1', '--seconds', String(seconds),
    '--screen', '1024x768', '--only', 'lissajous 1', traced], { encoding: 'utf8' });
  const row = report.split('\n').find((line) => line.startsWith('| lissajous 1 |'));
  if (!row) throw new Error(`no figures from ${pacingReport}:\n${report}`);
  // | screen | cpu % | rss MiB | passes/s | ...: each figure min / median / max.
  const median = (cell) => Number(cell.split('/')[1]);
  const cells = row.split('|').map((cell) => cell.trim());
  return { cpu: median(cells[2]) / 100, passes: median(cells[4]) };
}

// This page against another, in turns, in one Chromium: `rounds` pairs.
async function against(browser, url, otherUrl, seconds, size, rounds) {
  const results = [];
  for (let round = 0; round < rounds; ++round) {
    const other = await browserCpu(browser, otherUrl, seconds, size);
    const mine = await browserCpu(browser, url, seconds, size);
    const otherHidden = round === 0 ? await browserCpu(browser, otherUrl, seconds, size, true) : null;
    if (otherHidden) {
      console.log(`against   the other page's hidden tab: its thread ` +
        `${(100 * otherHidden.thread).toFixed(2)} % busy, renderers ` +
        `${(100 * otherHidden.renderers).toFixed(2)} %, all ${(100 * otherHidden.cpu).toFixed(2)} %`);
    }
    results.push({ mine, other, ratio: mine.cpu / other.cpu });
    console.log(`against   round ${round + 1}: this page ${(100 * mine.cpu).toFixed(1)} %, ` +
      `the other ${(100 * other.cpu).toFixed(1)} % of a core (canvas ${mine.canvas}, ` +
      `${mine.passes.toFixed(1)} and ${other.passes.toFixed(1)} passes/s): ratio ` +
      `${(mine.cpu / other.cpu).toFixed(2)}`);
    // Where it goes: the renderers (the page, its worker, raster), the GPU
    // process (compositing, in software here) and the browser's process.
    const split = (r) => `renderers ${(100 * r.renderers).toFixed(1)}, GPU process ` +
      `${(100 * r.gpu).toFixed(1)}, the rest ${(100 * (r.cpu - r.renderers - r.gpu)).toFixed(1)} %`;
    console.log(`against   round ${round + 1}, split: this page ${split(mine)}; the other ` +
      `${split(other)}`);
  }
  return results;
}

async function main() {
  const args = process.argv.slice(2);
  const text = (name, fallback) => {
    const at = args.indexOf(name);
    return at >= 0 ? args.splice(at, 2)[1] : fallback;
  };
  const option = (name, fallback) => Number(text(name, fallback));
  const loads = option('--loads', 10);
  const seconds = option('--seconds', 5);
  const given = text('--pacing-report', null);
  const otherSite = text('--against', null);
  const [width, height] = text('--size', '1920x1080').split('x').map(Number);
  const rounds = option('--rounds', 3);
  const [site, testpat] = args;
  if (!site || !testpat) {
    console.error('usage: measure.js <site folder> <native testpat-traced> [--loads N] ' +
      '[--seconds S] [--against <site folder>] [--size WxH] [--rounds N] [--pacing-report PATH]');
    process.exit(2);
  }
  const pacingReport = given ??
    path.join(path.dirname(testpat), 'tools', 'pacing', 'testpat-pacing-report');

  const sizes = transfer(site);
  for (const row of sizes.rows) {
    console.log(`transfer  ${row.name.padEnd(14)} ${String(row.bytes).padStart(8)} B, ` +
      `gzipped ${String(row.gzip).padStart(7)} B`);
  }
  console.log(`transfer  total gzipped ${(sizes.total / 1024).toFixed(1)} KiB`);

  const server = await serve(site, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const { browser, profile } = await launch();
  try {
    const times = await startup(browser, url, loads);
    console.log(`startup   navigation to the menu's first picture, ${loads} loads: ` +
      `min ${Math.min(...times).toFixed(0)} / median ${median(times).toFixed(0)} / ` +
      `max ${Math.max(...times).toFixed(0)} ms`);
    const page = await browserCpu(browser, url, seconds);
    console.log(`cpu       Lissajous 1 in Chromium (canvas ${page.canvas}): ` +
      `${(100 * page.cpu).toFixed(1)} % of a core, ${page.passes.toFixed(1)} passes/s, ` +
      `${(1000 * page.cpu / page.passes).toFixed(2)} ms a pass`);
    const hidden = await browserCpu(browser, url, seconds, { width, height }, true);
    console.log(`hidden    Lissajous 1 in a hidden tab: the page's thread ` +
      `${(100 * hidden.thread).toFixed(2)} % busy, Chromium's renderers ` +
      `${(100 * hidden.renderers).toFixed(2)} %, all of Chromium ${(100 * hidden.cpu).toFixed(2)} % ` +
      `of a core, ${hidden.passes.toFixed(1)} passes/s`);
    if (otherSite) {
      const otherServer = await serve(otherSite, 0);
      try {
        const results = await against(browser, url,
          `http://127.0.0.1:${otherServer.address().port}/`, seconds, { width, height }, rounds);
        console.log(`against   Lissajous 1 at ${width}x${height}, ${rounds} rounds: median ` +
          `${(100 * median(results.map((r) => r.mine.cpu))).toFixed(1)} % against ` +
          `${(100 * median(results.map((r) => r.other.cpu))).toFixed(1)} %, ratio median ` +
          `${median(results.map((r) => r.ratio)).toFixed(2)} (min ` +
          `${Math.min(...results.map((r) => r.ratio)).toFixed(2)}, max ` +
          `${Math.max(...results.map((r) => r.ratio)).toFixed(2)})`);
      } finally {
        otherServer.close();
      }
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
    server.close();
  }
  const native = nativeCpu(pacingReport, testpat, seconds);
  console.log(`cpu       Lissajous 1 native, SDL host on Xvfb 1024x768: ` +
    `${(100 * native.cpu).toFixed(1)} % of a core, ${native.passes.toFixed(1)} pictures/s, ` +
    `${(1000 * native.cpu / native.passes).toFixed(2)} ms a picture`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
