// testpat's screen: the module (testpat.js) and the canvas it draws on, its
// animation frames and its waits. It runs in a worker of its own, with the
// page's canvas handed over (an OffscreenCanvas), so that no frame of the
// program's costs the page's thread anything; where a browser cannot
// animate a canvas in a worker, on the page's thread with the canvas itself.
// Either way it speaks to the page (page.js) only through messages on a
// port, and the module calls into `page` below (platform/host/web/page.cpp).
//
// From the page: hello, start, size, visibility, key, word, tap, startAgain,
// report. To the page: ready, attached, detached, unknownStartScreen, ended,
// failed, report.
'use strict';

(() => {
  const inWorker = typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope;

  // Every wake-up asked for in this worker, by anyone, counted: a hidden
  // tab is to ask for none. (On the page's thread the page counts its own.)
  const wakeUps = { frameRequests: 0, timers: 0 };
  if (inWorker) {
    const frame = self.requestAnimationFrame?.bind(self);
    const timer = self.setTimeout.bind(self);
    if (frame) {
      self.requestAnimationFrame = (callback) => {
        ++wakeUps.frameRequests;
        return frame(callback);
      };
    }
    self.setTimeout = (callback, ms, ...rest) => {
      ++wakeUps.timers;
      return timer(callback, ms, ...rest);
    };
  }

  // The program's code, fetched and compiled once, as soon as the screen
  // is there: each start of the program instantiates it anew.
  let compiled = null;
  function compiledProgram() {
    if (!compiled) {
      const whole = () => fetch('testpat.wasm').then((response) => {
        if (!response.ok) throw new Error(`testpat.wasm: ${response.status}`);
        return response.arrayBuffer();
      }).then((bytes) => WebAssembly.compile(bytes));
      // Streaming needs the server to say application/wasm.
      compiled = typeof WebAssembly.compileStreaming === 'function'
        ? WebAssembly.compileStreaming(fetch('testpat.wasm')).catch(whole) : whole();
    }
    return compiled;
  }

  function connect(port, givenCanvas, animates = true) {
    let canvas = givenCanvas;
    let context = null;
    // The screen's area on the page in device pixels, whether the page can
    // put the canvas on any whole device pixel of it, and where the canvas
    // is: over the picture alone where it can, else over the whole area.
    const area = { width: 0, height: 0, exact: false };
    let canvasAt = { x: 0, y: 0, width: 0, height: 0 };
    let settings = null;      // what the page said at the start
    let hidden = false;
    let redraw = true;
    let lastPlace = '';
    let picture = null;       // the module's picture as ImageData
    let wakeUp = null;
    let startAgainWanted = false;
    let runStartScreen = '';
    let host = 0;             // the running program's web host
    let module = null;
    const keyCode = { buffer: 0 };
    const visibilityWaiters = new Set();  // animation frames waited for

    // For the curious and the tests: the page asks for them (a report), so
    // no frame of the program's sends the page anything.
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
        inWorker,           // whether the program runs in a worker
      });
    }
    resetStats();

    function wake() {
      if (wakeUp) wakeUp();
    }

    // The object the module calls (page.cpp).
    const page = {
      width() { return area.width; },
      height() { return area.height; },
      get presentation() { return settings.presentation; },
      get startScreen() { return runStartScreen; },
      hidden() { return hidden; },

      attach(pointer) {
        host = pointer;
        port.postMessage({ type: 'attached' });
      },
      detach() {
        host = 0;
        port.postMessage({ type: 'detached' });
      },
      unknownStartScreen(names) {
        port.postMessage({ type: 'unknownStartScreen', name: runStartScreen, names });
      },
      takeRedraw() {
        const wanted = redraw;
        redraw = false;
        return wanted;
      },

      // The picture comes scaled to its place (x, y, width, height) on the
      // screen, in the module's memory at `address`: the canvas takes the
      // parts that changed (x, y, width and height within the picture,
      // four by four in `regions`) pixel for pixel, or all of it where the
      // canvas has moved. Around it the screen is black.
      draw(heap, address, x, y, width, height, regions) {
        if (width > 0 && height > 0) {
          drawPicture(heap, address, x, y, width, height, regions);
        } else if (lastPlace !== 'none') {
          // No picture fits: a black screen.
          context.fillStyle = '#000';
          context.fillRect(0, 0, canvas.width, canvas.height);
          lastPlace = 'none';
        }
        stats.pictures++;
        stats.drawnOn = `${area.width}x${area.height}`;
        if (stats.firstPicture === null) {
          stats.firstPicture = performance.timeOrigin + performance.now() - settings.timeOrigin;
        }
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
          if (hidden) {
            resolve(false);
            return;
          }
          // Only the tab's being hidden ends the wait early: keys wait for
          // the frame.
          const finish = (shown) => {
            visibilityWaiters.delete(onVisibility);
            resolve(shown);
          };
          const frame = requestAnimationFrame(() => finish(true));
          const onVisibility = () => {
            if (!hidden) return;
            cancelAnimationFrame(frame);
            finish(false);
          };
          visibilityWaiters.add(onVisibility);
        });
      },
      waitShown() {
        return new Promise((resolve) => {
          if (!hidden) {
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
        port.postMessage({ type: 'ended', status, message });
      },
      wantsStartAgain() {
        return startAgainWanted;
      },
      startAgain() {
        setTimeout(run, 0);
      },
    };

    function drawPicture(heap, address, x, y, width, height, regions) {
      // One view of the picture for as long as it stays where it is.
      if (!picture || picture.data.buffer !== heap.buffer || picture.address !== address ||
          picture.width !== width || picture.height !== height) {
        picture = new ImageData(new Uint8ClampedArray(heap.buffer, address, width * height * 4),
          width, height);
        picture.address = address;
      }
      const place = [x, y, width, height].join();
      const wanted = area.exact ? { x, y, width, height }
        : { x: 0, y: 0, width: area.width, height: area.height };
      let whole = false;
      if (Object.keys(wanted).some((key) => wanted[key] !== canvasAt[key])) {
        // A canvas of another size starts black.
        canvasAt = wanted;
        canvas.width = wanted.width;
        canvas.height = wanted.height;
        port.postMessage({ type: 'place', ...canvasAt, whole: !area.exact });
        whole = true;
      } else if (place !== lastPlace) {
        whole = true;
      }
      if (whole) {
        context.fillStyle = '#000';
        context.fillRect(0, 0, canvas.width, canvas.height);
      }
      lastPlace = place;
      const left = x - canvasAt.x;
      const top = y - canvasAt.y;
      if (whole) {
        context.putImageData(picture, left, top);
      } else {
        for (let i = 0; i + 3 < regions.length; i += 4) {
          if (regions[i + 2] > 0 && regions[i + 3] > 0) {
            context.putImageData(picture, left, top, regions[i], regions[i + 1], regions[i + 2],
              regions[i + 3]);
          }
        }
      }
    }

    function run() {
      startAgainWanted = false;
      host = 0;
      keyCode.buffer = 0;
      redraw = true;
      lastPlace = '';
      picture = null;
      resetStats();
      runStartScreen = settings.startScreen;
      settings.startScreen = '';  // a fresh start after the end is at the menu
      const failed = (error) => {
        port.postMessage({ type: 'failed', message: String(error) });
        console.error(error);
      };
      module = {
        page,
        print: (line) => console.log(line),
        printErr: (line) => console.error(line),
        instantiateWasm(imports, receive) {
          compiledProgram().then((code) => WebAssembly.instantiate(code, imports)
            .then((instance) => receive(instance, code))).catch(failed);
          return {};
        },
      };
      createTestpat(module).catch(failed);
    }

    // The host's handlers, called directly: they return at once, also while
    // the program sleeps.
    function keyDown(code, shifts, repeat) {
      if (!keyCode.buffer) keyCode.buffer = module._malloc(32);
      module.stringToUTF8(code, keyCode.buffer, 32);
      if (module._testpat_key_down(host, keyCode.buffer, shifts, repeat ? 1 : 0) !== 0) wake();
    }

    function resize(width, height, exact) {
      if (area.width === width && area.height === height && area.exact === exact) return;
      Object.assign(area, { width, height, exact });
      redraw = true;
      lastPlace = '';
      wake();
    }

    function afterFrames(frames, then) {
      if (frames <= 0) then();
      else requestAnimationFrame(() => afterFrames(frames - 1, then));
    }

    // The figures as they are now, with the screen's pixels if asked: the
    // canvas where it is, black around it.
    function report(id, pixels) {
      const answer = { type: 'report', id, stats: { ...stats, ...wakeUps } };
      if (!pixels) {
        port.postMessage(answer);
        return;
      }
      const { width, height } = area;
      const rgba = new Uint8ClampedArray(width * height * 4);
      for (let i = 3; i < rgba.length; i += 4) rgba[i] = 255;
      const { x, y, width: w, height: h } = canvasAt;
      if (w > 0 && h > 0) {
        const { data } = context.getImageData(0, 0, w, h);
        const left = Math.max(x, 0);
        const right = Math.min(x + w, width);
        for (let row = Math.max(y, 0); row < Math.min(y + h, height) && left < right; ++row) {
          const from = ((row - y) * w + left - x) * 4;
          rgba.set(data.subarray(from, from + (right - left) * 4), (row * width + left) * 4);
        }
      }
      port.postMessage({ ...answer, width, height, rgba: rgba.buffer }, [rgba.buffer]);
    }

    port.onmessage = ({ data }) => {
      switch (data.type) {
        case 'hello':
          port.postMessage({ type: 'ready', animates });
          break;
        case 'start':
          settings = data;
          if (data.canvas) canvas = data.canvas;
          hidden = data.hidden;
          context = canvas.getContext('2d', { alpha: false });
          resize(data.width, data.height, data.exact);
          run();
          break;
        case 'size':
          resize(data.width, data.height, data.exact);
          break;
        case 'visibility':
          hidden = data.hidden;
          if (!hidden) redraw = true;
          for (const waiter of [...visibilityWaiters]) waiter();
          wake();
          break;
        case 'key':
          if (host) keyDown(data.code, data.shifts, data.repeat);
          break;
        case 'word':
          if (host) {
            module._testpat_type_word(host, data.word);
            wake();
          }
          break;
        case 'tap':
          if (host && module._testpat_tap(host, data.x, data.y) > 0) wake();
          break;
        case 'startAgain':
          startAgainWanted = true;
          wake();
          break;
        case 'report':
          // After `frames` animation frames, if asked: what the keys and
          // sizes sent before have made of the picture by then.
          afterFrames(data.frames ?? 0, () => report(data.id, data.pixels));
          break;
        default:
          break;
      }
    };
  }

  if (inWorker) {
    // A canvas can be animated here only with both of these.
    const animates = typeof requestAnimationFrame === 'function' &&
      typeof OffscreenCanvasRenderingContext2D === 'function';
    if (animates) compiledProgram();  // while the rest loads
    importScripts('testpat.js');
    connect(self, null, animates);
  } else {
    compiledProgram();
    window.testpatScreen = { connect };
  }
})();
