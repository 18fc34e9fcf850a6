// testpat's page: the canvas the web host draws on, the keys it hands over,
// full screen, and a fresh start after the program ends.
//
// The module (testpat.js) calls into `page` (platform/host/web/page.cpp);
// the page calls the module's testpat_key_down for every key press, and
// the controls (controls.js) reach it through window.testpatPage.
'use strict';

(() => {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const note = document.getElementById('note');
  const context = canvas.getContext('2d', { alpha: false });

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

  let module = null;   // the running instance
  let host = 0;        // its web host, while the program runs
  let ended = false;
  let startAgainWanted = false;
  let redraw = true;
  let lastPlace = '';
  let wakeUp = null;
  let fullScreenAsked = false;
  let keyTyped = false;       // a key of this visit has come
  let escape = null;          // Esc while it is down: { first, held }
  let picture = null;         // the module's picture as ImageData
  // The screen the address names, for the first start only: a fresh
  // start after the end is at the menu.
  let startScreen = decodeURIComponent(location.hash.slice(1));
  let runStartScreen = '';
  let startProblem = '';

  // For the curious and the tests: what the host has done so far.
  const stats = {};
  function resetStats() {
    Object.assign(stats, {
      passes: 0,          // vertical blanks the machine waited for
      newPictures: 0,     // passes that were handed a new picture
      pictures: 0,        // pictures drawn on the canvas
      firstPicture: null, // ms from navigation to the first picture
      drawnOn: '',        // the canvas size the last picture was drawn on
      keys: [],           // [pass, BIOS word, idle] of the latest keys taken
      waiting: false,     // whether the program waits for a key
      hiddenWaits: 0,     // times the host slept until the tab was shown
    });
  }
  resetStats();
  window.testpat = { stats, get ended() { return ended; } };

  function wake() {
    if (wakeUp) wakeUp();
  }

  // The canvas's backing store in device pixels, so one canvas pixel is one
  // pixel of the display.
  function fitCanvas(width, height) {
    if (width < 1 || height < 1 || (canvas.width === width && canvas.height === height)) return;
    canvas.width = width;
    canvas.height = height;
    redraw = true;
    lastPlace = '';
    wake();
  }
  // The layout's size times the device pixel ratio; the exact device
  // pixels where the browser reports them and they agree (an emulated
  // ratio, as in DevTools, is not in them).
  function fitToLayout(devicePixels) {
    const box = canvas.getBoundingClientRect();
    const width = Math.round(box.width * devicePixelRatio);
    const height = Math.round(box.height * devicePixelRatio);
    if (devicePixels && Math.abs(devicePixels.inlineSize - width) <= 1 &&
        Math.abs(devicePixels.blockSize - height) <= 1) {
      fitCanvas(devicePixels.inlineSize, devicePixels.blockSize);
    } else {
      fitCanvas(width, height);
    }
  }
  const sizes = new ResizeObserver(([entry]) => {
    fitToLayout(entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0]);
  });
  try {
    sizes.observe(canvas, { box: 'device-pixel-content-box' });
  } catch (error) {
    sizes.observe(canvas);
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
    if (!document.hidden) redraw = true;
    wake();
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

  const page = {
    canvas,
    presentation: presentations[params.get('scale')] ?? presentations.fill,
    get startScreen() { return runStartScreen; },

    attach(pointer) {
      host = pointer;
    },
    detach() {
      host = 0;
    },
    unknownStartScreen(names) {
      startProblem = ` (No screen is called \u201c${runStartScreen}\u201d; there are ${names}.)`;
      console.warn(`testpat: no screen is called "${runStartScreen}"; there are ${names}`);
      explain();
    },
    takeRedraw() {
      const wanted = redraw;
      redraw = false;
      return wanted;
    },

    // The picture comes scaled to its place, in the module's memory at
    // `address`: the canvas takes the parts that changed (x, y, width and
    // height, four by four in `regions`) pixel for pixel.
    draw(heap, address, x, y, width, height, regions) {
      const place = [x, y, width, height].join();
      if (place !== lastPlace) {
        context.fillStyle = '#000';
        context.fillRect(0, 0, canvas.width, canvas.height);
        lastPlace = place;
      }
      if (width > 0 && height > 0 && regions.length > 0) {
        // One view of the picture for as long as it stays where it is.
        if (!picture || picture.data.buffer !== heap.buffer || picture.address !== address ||
            picture.width !== width || picture.height !== height) {
          picture = new ImageData(new Uint8ClampedArray(heap.buffer, address, width * height * 4),
            width, height);
          picture.address = address;
        }
        for (let i = 0; i + 3 < regions.length; i += 4) {
          if (regions[i + 2] > 0 && regions[i + 3] > 0) {
            context.putImageData(picture, x, y, regions[i], regions[i + 1], regions[i + 2],
              regions[i + 3]);
          }
        }
      }
      stats.pictures++;
      stats.drawnOn = `${canvas.width}x${canvas.height}`;
      if (stats.firstPicture === null) stats.firstPicture = performance.now();
    },
    countPass(pass, newPicture) {
      stats.passes = pass;
      if (newPicture) stats.newPictures++;
    },
    logKey(pass, word, idle) {
      stats.keys.push([pass, word, idle]);
      if (stats.keys.length > 256) stats.keys.shift();
    },

    setWaiting(waiting) {
      stats.waiting = waiting;
    },

    nextAnimationFrame() {
      return new Promise((resolve) => {
        if (document.hidden) {
          resolve(false);
          return;
        }
        const hidden = () => {
          if (!document.hidden) return;
          cancelAnimationFrame(frame);
          done(false);
        };
        const done = (shown) => {
          document.removeEventListener('visibilitychange', hidden);
          resolve(shown);
        };
        const frame = requestAnimationFrame(() => done(true));
        document.addEventListener('visibilitychange', hidden);
      });
    },
    waitShown() {
      return new Promise((resolve) => {
        if (!document.hidden) {
          resolve();
          return;
        }
        stats.hiddenWaits++;
        const finish = () => {
          if (wakeUp === finish) wakeUp = null;
          resolve();
        };
        wakeUp = finish;
      });
    },
    waitInput(ms) {
      return new Promise((resolve) => {
        const timer = ms >= 0 ? setTimeout(() => finish(), ms) : 0;
        const finish = () => {
          clearTimeout(timer);
          if (wakeUp === finish) wakeUp = null;
          resolve();
        };
        wakeUp = finish;
      });
    },

    // The program is over: the page gives back full screen and the keys it
    // took, and offers a fresh start.
    ended(status, message) {
      ended = true;
      escape = null;
      leaveFullScreen();
      const how = message || (status === 0 ? 'testpat has ended.' : `testpat ended with status ${status}.`);
      say(`${how} Press any key but Esc, or tap, to start it again.`);
    },
    wantsStartAgain() {
      return startAgainWanted;
    },
    startAgain() {
      setTimeout(start, 0);
    },
  };

  function start() {
    ended = false;
    startAgainWanted = false;
    host = 0;
    codeBuffer = 0;
    redraw = true;
    lastPlace = '';
    picture = null;
    resetStats();
    explain();
    // Served from a file, the module cannot be fetched: say what to do.
    if (location.protocol === 'file:') {
      say('This page runs only when served: in its folder run ' +
        '\u201cpython3 -m http.server --bind 127.0.0.1 8000\u201d and open http://127.0.0.1:8000/.');
      return;
    }
    module = {
      page,
      print: (line) => console.log(line),
      printErr: (line) => console.error(line),
    };
    runStartScreen = startScreen;
    startScreen = '';
    createTestpat(module).catch((error) => {
      say(`testpat could not start: ${error}`);
      console.error(error);
    });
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

  // The host's key handler, called directly: it returns at once, also while
  // the program sleeps (ccall would wait for the sleep to end).
  let codeBuffer = 0;
  function keyDown(code, shifts, repeat) {
    if (!codeBuffer) codeBuffer = module._malloc(32);
    module.stringToUTF8(code, codeBuffer, 32);
    const kind = module._testpat_key_down(host, codeBuffer, shifts, repeat ? 1 : 0);
    if (kind !== Kind.Nothing) wake();
    return kind;
  }

  function askToStartAgain() {
    startAgainWanted = true;
    wake();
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
    if (!pressed || pressed.held || pressed.first || !host || ended) return;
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
    if (!host) return;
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
    canvas,
    get running() { return host !== 0 && !ended; },
    get ended() { return ended; },
    type(word) {
      if (!host || ended) return;
      module._testpat_type_word(host, word);
      wake();
    },
    // A tap at (x, y) in the canvas's CSS pixels; how many keys it typed.
    tap(x, y) {
      if (!host || ended) return 0;
      const box = canvas.getBoundingClientRect();
      const typed = module._testpat_tap(host, Math.floor(x * canvas.width / box.width),
        Math.floor(y * canvas.height / box.height));
      if (typed > 0) wake();
      return typed;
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
