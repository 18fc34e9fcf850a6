// testpat's page: the canvas the web host draws on, the keys it hands over,
// full screen, and a fresh start after the program ends.
//
// The module (testpat.js) calls into `page` (platform/host/web/page.cpp);
// the page calls the module's testpat_key_down for every key press.
'use strict';

(() => {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const note = document.getElementById('note');
  const windowNote = note.textContent;
  const context = canvas.getContext('2d', { alpha: false });

  // What key_meaning says a key is (host/key_meaning.h).
  const Kind = { Nothing: 0, Key: 1, CtrlBreak: 2, ToggleFullScreen: 3, NextDisplay: 4,
    NextPresentation: 5 };
  // How the picture is laid on the canvas (host/web/page.h): ?scale=fill,
  // integer or stretch, as the host does on a display, or 1 for one pixel to
  // a pixel.
  const presentations = { fill: 0, integer: 1, stretch: 2, 1: 3 };

  const params = new URLSearchParams(location.search);

  let module = null;   // the running instance
  let host = 0;        // its web host, while the program runs
  let ended = false;
  let startAgainWanted = false;
  let redraw = true;
  let lastPlace = '';
  let wakeUp = null;
  let fullScreenAsked = false;
  let picture = null;  // the module's picture as ImageData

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

  const page = {
    canvas,
    presentation: presentations[params.get('scale')] ?? presentations.fill,

    attach(pointer) {
      host = pointer;
    },
    detach() {
      host = 0;
    },
    takeRedraw() {
      const wanted = redraw;
      redraw = false;
      return wanted;
    },

    // The picture comes scaled to its place, in the module's memory at
    // `address`: the canvas takes the part that changed pixel for pixel.
    draw(heap, address, x, y, width, height, rx, ry, rw, rh) {
      const place = [x, y, width, height].join();
      if (place !== lastPlace) {
        context.fillStyle = '#000';
        context.fillRect(0, 0, canvas.width, canvas.height);
        lastPlace = place;
      }
      if (width > 0 && height > 0 && rw > 0 && rh > 0) {
        // One view of the picture for as long as it stays where it is.
        if (!picture || picture.data.buffer !== heap.buffer || picture.address !== address ||
            picture.width !== width || picture.height !== height) {
          picture = new ImageData(new Uint8ClampedArray(heap.buffer, address, width * height * 4),
            width, height);
          picture.address = address;
        }
        context.putImageData(picture, x, y, rx, ry, rw, rh);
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

    ended(status, message) {
      ended = true;
      const how = message || (status === 0 ? 'testpat has ended.' : `testpat ended with status ${status}.`);
      note.textContent = `${how} Press any key to start it again.`;
      note.classList.remove('window-only');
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
    note.textContent = windowNote;
    note.classList.add('window-only');
    module = {
      page,
      print: (line) => console.log(line),
      printErr: (line) => console.error(line),
    };
    createTestpat(module).catch((error) => {
      note.textContent = `testpat could not start: ${error}`;
      console.error(error);
    });
  }

  // Full screen, and with it the whole keyboard where the browser lets a
  // page have it (Keyboard Lock): Esc and Ctrl+PgUp/PgDn then reach testpat.
  function askForFullScreen() {
    fullScreenAsked = true;
    if (!document.fullscreenElement && stage.requestFullscreen) {
      stage.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    }
  }
  function toggleFullScreen() {
    fullScreenAsked = true;
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      askForFullScreen();
    }
  }
  document.addEventListener('fullscreenchange', () => {
    const keyboard = navigator.keyboard;
    if (!keyboard || !keyboard.lock) return;
    if (document.fullscreenElement) {
      keyboard.lock().catch(() => {});
    } else {
      keyboard.unlock();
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
  function keyDown(event) {
    if (!codeBuffer) codeBuffer = module._malloc(32);
    module.stringToUTF8(event.code, codeBuffer, 32);
    return module._testpat_key_down(host, codeBuffer, shiftBits(event), event.repeat ? 1 : 0);
  }

  function askToStartAgain() {
    startAgainWanted = true;
    wake();
  }

  window.addEventListener('keydown', (event) => {
    if (event.metaKey) return;  // the system's own keys
    if (ended) {
      event.preventDefault();
      if (!event.repeat) askToStartAgain();
      return;
    }
    if (!host) return;
    const kind = keyDown(event);
    if (kind === Kind.Nothing) return;
    // Every key the PC reports is the program's: no scrolling, no help page.
    event.preventDefault();
    if (kind === Kind.ToggleFullScreen) {
      if (!event.repeat) toggleFullScreen();
    } else if (!fullScreenAsked) {
      askForFullScreen();
    }
    wake();
  }, { capture: true });

  canvas.addEventListener('pointerdown', () => {
    if (ended) {
      askToStartAgain();
    } else if (!fullScreenAsked) {
      askForFullScreen();
    }
  });

  start();
})();
