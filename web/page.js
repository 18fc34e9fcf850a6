// testpat's page: the canvas the program draws on, the keys it hands over,
// full screen, and a fresh start after the program ends.
//
// The program runs in its screen (screen.js), in a worker where the browser
// can animate a canvas there, else on this thread; the page speaks to it
// only through messages. The page asks the key table (testpat-keys.wasm)
// what each key means while the event is handled, and the controls
// (controls.js) reach the program through window.testpatPage.
'use strict';

(() => {
  const stage = document.getElementById('stage');
  const area = document.getElementById('area');
  const canvas = document.getElementById('screen');
  const note = document.getElementById('note');

  // What key_meaning says a key is (host/key_meaning.h).
  const Kind = { Nothing: 0, Key: 1, CtrlBreak: 2, ToggleFullScreen: 3, NextDisplay: 4,
    NextPresentation: 5 };
  // How the picture is laid on the canvas (host/web/page.h): ?scale=fill,
  // integer or stretch, as the host does on a display, or 1 for one pixel to
  // a pixel.
  const presentations = { fill: 0, integer: 1, stretch: 2, 1: 3 };
  // Full screen takes the keys browsers keep for themselves (Keyboard
  // Lock) only where testpat needs them: Esc, and PgUp/PgDn for Ctrl+PgUp
  // and Ctrl+PgDn. Alt+Tab, Ctrl+W, F11 and the rest stay the system's.
  const lockedKeys = ['Escape', 'PageUp', 'PageDown'];

  const params = new URLSearchParams(location.search);
  // A touch screen without a mouse: the page speaks of taps, not keys.
  const touchOnly = matchMedia('(pointer: coarse)').matches && !matchMedia('(pointer: fine)').matches;

  let screen = null;          // the port to the program's screen
  let keyTable = null;        // testpat-keys.wasm's exports
  let running = false;        // the program runs and takes keys
  let ended = false;
  let fullScreenAsked = false;
  let keyTyped = false;       // a key of this visit has come
  let escape = null;          // Esc while it is down: { first, held }
  // The screen the address names, for the first start only: a fresh
  // start after the end is at the menu (the screen sees to that).
  const startScreen = decodeURIComponent(location.hash.slice(1));
  let startProblem = '';
  // The screen's area in device pixels, as the page last said: the program
  // places the picture in it, and the canvas over the picture alone.
  // Exact: whether the canvas can be put on any whole device pixel of it,
  // so the screen may give the canvas the picture's area alone.
  const size = { width: 0, height: 0, exact: false };
  let place = null;  // where the screen last put the canvas

  // For the curious and the tests: what the host has done so far, as the
  // screen last reported it (no picture yet, until it has). The screen
  // sends nothing unasked, so that no frame costs this thread anything:
  // reading `stats` asks it for the next report.
  const stats = { firstPicture: null };
  let reportAsked = false;
  const reports = new Map();
  let reportId = 0;
  function askForReport(pixels, frames) {
    if (!screen) return Promise.resolve(null);
    return new Promise((resolve) => {
      reports.set(++reportId, resolve);
      screen.postMessage({ type: 'report', id: reportId, pixels, frames });
    });
  }
  window.testpat = {
    get stats() {
      if (!reportAsked && screen) {
        reportAsked = true;
        askForReport(false, 0).then(() => {
          reportAsked = false;
        });
      }
      return stats;
    },
    get ended() { return ended; },
    get areaSize() { return { ...size }; },
    // The figures as the screen has them now, or after `frames` of its
    // animation frames (the wake-ups it asked for too), also kept in
    // `stats`.
    report: ({ frames = 0 } = {}) => askForReport(false, frames),
    // The screen's pixels, the canvas where it is and black around it
    // (RGBA: width, height, rgba), and the figures of the same moment.
    capture: () => askForReport(true),
  };

  // The area in device pixels, so one canvas pixel is one pixel of the
  // display.
  function fitArea(width, height, exact) {
    if (width < 1 || height < 1 ||
        (size.width === width && size.height === height && size.exact === exact)) return;
    Object.assign(size, { width, height, exact });
    placeCanvas();
    screen?.postMessage({ type: 'size', width, height, exact });
  }
  // A device pixel is a whole number of layout's steps (1/64 CSS pixel)
  // only where the ratio is a power of two; elsewhere a canvas placed in
  // CSS pixels may land a device pixel off, so it covers the whole area.
  function placesExactly(box) {
    const ratio = devicePixelRatio;
    return Number.isInteger(Math.log2(ratio)) && Number.isInteger(box.left * ratio) &&
      Number.isInteger(box.top * ratio);
  }
  // The canvas over the picture, in CSS pixels of the area's scale: on the
  // device pixels the screen said, the area's top left being on one.
  function placeCanvas() {
    if (!place || size.width < 1 || size.height < 1) return;
    const box = area.getBoundingClientRect();
    const across = box.width / size.width;
    const down = box.height / size.height;
    Object.assign(canvas.style, {
      left: `${place.x * across}px`, top: `${place.y * down}px`,
      width: `${place.width * across}px`, height: `${place.height * down}px`,
    });
  }
  // The layout's size times the device pixel ratio; the exact device
  // pixels where the browser reports them and they agree (an emulated
  // ratio, as in DevTools, is not in them).
  function fitToLayout(devicePixels) {
    const box = area.getBoundingClientRect();
    const width = Math.round(box.width * devicePixelRatio);
    const height = Math.round(box.height * devicePixelRatio);
    const exact = placesExactly(box);
    if (devicePixels && Math.abs(devicePixels.inlineSize - width) <= 1 &&
        Math.abs(devicePixels.blockSize - height) <= 1) {
      fitArea(devicePixels.inlineSize, devicePixels.blockSize, exact);
    } else {
      fitArea(width, height, exact);
    }
  }
  const sizes = new ResizeObserver(([entry]) => {
    fitToLayout(entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0]);
  });
  try {
    sizes.observe(area, { box: 'device-pixel-content-box' });
  } catch (error) {
    sizes.observe(area);
  }
  // A new device pixel ratio (another monitor, the browser's zoom).
  function followRatio() {
    matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener('change', () => {
      fitToLayout();
      followRatio();
    }, { once: true });
  }
  followRatio();
  fitToLayout();

  document.addEventListener('visibilitychange', () => {
    screen?.postMessage({ type: 'visibility', hidden: document.hidden });
  });

  // The line below the picture: what to do here, as fits the device.
  function kbd(text) {
    const element = document.createElement('kbd');
    element.textContent = text;
    return element;
  }
  function integerLink() {
    const link = document.createElement('a');
    const query = new URLSearchParams(location.search);
    query.set('scale', 'integer');
    link.href = `?${query}${location.hash}`;
    link.textContent = '?scale=integer';
    return link;
  }
  function explain() {
    const parts = touchOnly ? [
      'Tap a menu entry to pick it, again to run it; tap the picture for the keys and ',
      kbd('Full screen'), ' (again to leave it). Even pixels for a focus check: ',
      integerLink(), '.',
    ] : [
      'A key, ', kbd('Alt+Enter'), ' or ', kbd('Full screen'), ' goes full screen; ', kbd('Alt+Enter'),
      ' or holding ', kbd('Esc'), ' leaves it. ', kbd('Alt+S'), ' changes how the picture fills ' +
      'the screen; ', integerLink(), ' gives even pixels for a focus check. ',
      kbd('Alt+PgUp'), '/', kbd('Alt+PgDn'), ' do what ', kbd('Ctrl+PgUp'), '/', kbd('Ctrl+PgDn'),
      ' do where the browser keeps those. Click or touch for the keys.',
    ];
    note.replaceChildren(...parts, startProblem);
  }
  function say(text) {
    note.replaceChildren(text);
  }

  // What the screen says.
  function heard({ data }) {
    switch (data.type) {
      case 'ready':
        break;
      case 'attached':
        running = true;
        break;
      case 'detached':
        running = false;
        break;
      case 'place':
        place = data;
        placeCanvas();
        break;
      case 'unknownStartScreen':
        startProblem = ` (No screen is called \u201c${data.name}\u201d; there are ${data.names}.)`;
        console.warn(`testpat: no screen is called "${data.name}"; there are ${data.names}`);
        explain();
        break;
      case 'ended': {
        running = false;
        ended = true;
        escape = null;
        leaveFullScreen();
        const how = data.message ||
          (data.status === 0 ? 'testpat has ended.' : `testpat ended with status ${data.status}.`);
        say(`${how} Press any key but Esc, or tap, to start it again.`);
        break;
      }
      case 'failed':
        say(`testpat could not start: ${data.message}`);
        break;
      case 'report': {
        const resolve = reports.get(data.id);
        reports.delete(data.id);
        Object.assign(stats, data.stats);
        resolve?.(data.rgba ? { width: data.width, height: data.height,
          rgba: new Uint8ClampedArray(data.rgba), stats: data.stats } : data.stats);
        break;
      }
      default:
        break;
    }
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${src} did not load`));
      document.head.append(script);
    });
  }

  // The screen in a worker, with the canvas handed over, where the browser
  // animates canvases in workers; null where it does not.
  function screenInWorker() {
    const worker = window.testpatWorker;  // started as the page began to load
    if (!worker) return Promise.resolve(null);
    return new Promise((resolve) => {
      worker.onerror = (event) => {
        event.preventDefault();
        worker.terminate();
        resolve(null);
      };
      worker.onmessage = ({ data }) => {
        if (data.type !== 'ready') return;
        if (!data.animates) {
          worker.terminate();
          resolve(null);
          return;
        }
        worker.onmessage = heard;
        worker.onerror = (event) => say(`testpat stopped: ${event.message}`);
        resolve(worker);
      };
      worker.postMessage({ type: 'hello' });
    });
  }
  // Else on this thread, over a channel, with the canvas as it is.
  async function screenHere() {
    await loadScript('testpat.js');
    await loadScript('screen.js');
    const channel = new MessageChannel();
    channel.port1.onmessage = heard;
    window.testpatScreen.connect(channel.port2, canvas);
    return channel.port1;
  }

  async function openScreen() {
    const table = loadKeyTable();
    const worker = await screenInWorker();
    const port = worker || await screenHere();
    // No key is taken before the table is there to say what it means.
    keyTable = await table;
    const offscreen = worker ? canvas.transferControlToOffscreen() : undefined;
    fitToLayout();
    port.postMessage({ type: 'start', canvas: offscreen, ...size,
      presentation: presentations[params.get('scale')] ?? presentations.fill, startScreen,
      hidden: document.hidden, timeOrigin: performance.timeOrigin },
    offscreen ? [offscreen] : []);
    screen = port;
  }

  // The key table, instantiated here: it has no imports.
  async function loadKeyTable() {
    const response = await fetch('testpat-keys.wasm');
    if (!response.ok) throw new Error(`testpat-keys.wasm: ${response.status}`);
    const { instance } = await WebAssembly.instantiate(await response.arrayBuffer(), {});
    instance.exports._initialize?.();
    return instance.exports;
  }
  const encoder = new TextEncoder();
  // What a key means (host/key_meaning.h's Kind).
  function keyKind(code, shifts) {
    const at = keyTable.testpat_key_code();
    const buffer = new Uint8Array(keyTable.memory.buffer, at, 32);
    const { written } = encoder.encodeInto(code, buffer.subarray(0, 31));
    buffer[written] = 0;
    return keyTable.testpat_key_kind(shifts);
  }

  async function start() {
    explain();
    // Served from a file, nothing can be fetched: say what to do.
    if (location.protocol === 'file:') {
      say('This page runs only when served: in its folder run ' +
        '\u201cpython3 -m http.server --bind 127.0.0.1 8000\u201d and open http://127.0.0.1:8000/.');
      return;
    }
    try {
      await openScreen();
    } catch (error) {
      say(`testpat could not start: ${error}`);
      console.error(error);
    }
  }

  // Full screen, and with it the keys testpat needs where the browser lets
  // a page have them (Keyboard Lock).
  function askForFullScreen() {
    fullScreenAsked = true;
    if (!document.fullscreenElement && stage.requestFullscreen) {
      stage.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    }
  }
  function leaveFullScreen() {
    navigator.keyboard?.unlock?.();
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  }
  function toggleFullScreen() {
    fullScreenAsked = true;
    if (document.fullscreenElement) {
      leaveFullScreen();
    } else {
      askForFullScreen();
    }
  }
  document.addEventListener('fullscreenchange', () => {
    const keyboard = navigator.keyboard;
    if (document.fullscreenElement) {
      keyboard?.lock?.(lockedKeys).catch(() => {});
    } else {
      keyboard?.unlock?.();
      // Chrome leaves full screen on a held Esc: that Esc is the browser's.
      if (escape) escape.held = true;
    }
  });

  function shiftBits(event) {
    return (event.shiftKey ? 1 : 0) |
      (event.ctrlKey ? 2 : 0) |
      (event.altKey || event.getModifierState('AltGraph') ? 4 : 0) |
      (event.getModifierState('CapsLock') ? 8 : 0) |
      (event.getModifierState('NumLock') ? 16 : 0);
  }

  // A key press: what it means, told at once; the program takes it in its
  // screen, by the same table.
  function keyDown(code, shifts, repeat) {
    const kind = keyKind(code, shifts);
    if (kind !== Kind.Nothing) screen.postMessage({ type: 'key', code, shifts, repeat });
    return kind;
  }

  function askToStartAgain() {
    ended = false;
    explain();
    screen.postMessage({ type: 'startAgain' });
  }

  // Esc is taken when it is let go, and only if it was not held: holding
  // it is how a person leaves full screen (Chrome says so), and a person
  // pressing it once means one Esc, however long the keyboard repeats it.
  // The first key of a visit asks for full screen; an Esc then is nothing
  // more.
  function escapeDown(event) {
    event.preventDefault();
    if (event.repeat || escape) {
      if (escape) escape.held = true;
      return;
    }
    escape = { first: !keyTyped, held: false };
    keyTyped = true;
    if (!fullScreenAsked) askForFullScreen();
  }
  function escapeUp(event) {
    const pressed = escape;
    escape = null;
    if (!pressed || pressed.held || pressed.first || !running || ended) return;
    event.preventDefault();
    keyDown('Escape', shiftBits(event), false);
  }

  window.addEventListener('keydown', (event) => {
    if (event.metaKey) return;  // the system's own keys
    if (ended) {
      event.preventDefault();
      if (!event.repeat && event.code !== 'Escape') askToStartAgain();
      return;
    }
    if (!running) return;
    if (event.code === 'Escape') {
      escapeDown(event);
      return;
    }
    const kind = keyDown(event.code, shiftBits(event), event.repeat);
    if (kind === Kind.Nothing) return;
    // Every key the PC reports is the program's: no scrolling, no help page.
    event.preventDefault();
    keyTyped = true;
    if (kind === Kind.ToggleFullScreen) {
      if (!event.repeat) toggleFullScreen();
    } else if (!fullScreenAsked) {
      askForFullScreen();
    }
  }, { capture: true });
  window.addEventListener('keyup', (event) => {
    if (event.code === 'Escape') escapeUp(event);
  }, { capture: true });
  // A key let go elsewhere (another window took the focus) is no Esc.
  window.addEventListener('blur', () => {
    escape = null;
  });

  // What the controls use: the program's own key words, a tap on the
  // canvas, full screen, and a fresh start after the end.
  window.testpatPage = {
    stage,
    area,
    get running() { return running && !ended; },
    get ended() { return ended; },
    type(word) {
      if (!running || ended) return;
      screen.postMessage({ type: 'word', word });
    },
    // A tap at (x, y) in the area's CSS pixels.
    tap(x, y) {
      if (!running || ended) return;
      const box = area.getBoundingClientRect();
      screen.postMessage({ type: 'tap', x: Math.floor(x * size.width / box.width),
        y: Math.floor(y * size.height / box.height) });
    },
    toggleFullScreen,
    startAgain: askToStartAgain,
  };

  // Installable, and there with no network after one visit. Once the page
  // has loaded: the worker's copy of every file waits for the page's own.
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((error) => {
        console.warn(`testpat: no offline copy: ${error}`);
      });
    }, { once: true });
  }

  start();
})();
