// Figures for testpat's page, in one run on this machine:
//
//   transfer   the page's files, each as sent gzipped (gzip -9), and the sum
//   startup    navigation to the menu's first picture on the canvas, in
//              headless Chromium, each load in a fresh window (ms)
//   cpu        Lissajous pattern 1 for some seconds at the same picture
//              size: the native testpat (SDL host) under a private Xvfb,
//              measured by testpat-pacing-report, and Chromium's processes
//              showing the page, in % of one core and per pass
//
//   NODE_PATH=build/node/node_modules node tools/web/measure.js \
//       <site folder> <native testpat-traced> [--loads N] [--seconds S]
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

// CPU seconds of a process and all its descendants.
function cpuSeconds(root) {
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
    own.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / ticksPerSecond);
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

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'testpat-measure-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.TESTPAT_CHROMIUM || 'chromium', headless: true, args });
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

async function browserCpu(browser, url, seconds) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  await page.goto(url);
  await page.waitForFunction(() => window.testpat && testpat.stats.firstPicture !== null);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => testpat.stats.passes > 30);
  await sleep(1000);
  const pid = browser.process().pid;
  const passes0 = await page.evaluate(() => testpat.stats.passes);
  const cpu0 = cpuSeconds(pid);
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const cpu1 = cpuSeconds(pid);
  const t1 = Date.now();
  const passes1 = await page.evaluate(() => testpat.stats.passes);
  const canvas = await page.$eval('#screen', (c) => `${c.width}x${c.height}`);
  await context.close();
  return { cpu: (cpu1 - cpu0) / ((t1 - t0) / 1000), passes: (passes1 - passes0) / ((t1 - t0) / 1000),
    canvas };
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

async function main() {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    return at >= 0 ? Number(args.splice(at, 2)[1]) : fallback;
  };
  const loads = option('--loads', 10);
  const seconds = option('--seconds', 5);
  const reportAt = args.indexOf('--pacing-report');
  const given = reportAt >= 0 ? args.splice(reportAt, 2)[1] : null;
  const [site, testpat] = args;
  if (!site || !testpat) {
    console.error('usage: measure.js <site folder> <native testpat-traced> [--loads N] ' +
      '[--seconds S] [--pacing-report PATH]');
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
