// The page's side of the browser backend (screen/browser/backend.cpp): the
// canvas, the page's size and full screen, the clock and the pointer, the
// bell through Web Audio, leaving the page, the end of the program and the
// sleep that waits for a key. Linked into the
// page with --js-library; each function is called from C++ by its name.
mergeInto(LibraryManager.library, {
  // The picture's rows from y on, as RGBA bytes, into the canvas: only the
  // columns from x on, width wide, are drawn. The canvas is the picture's
  // size (the build writes it into the page's shell), so its width is the
  // stride.
  zarno_put_rows: function(rgba, x, y, width, height) {
    const canvas = Module.canvas;
    if (!canvas.zarnoContext) canvas.zarnoContext = canvas.getContext("2d", {alpha: false, desynchronized: true});
    const stride = canvas.width;
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba + y * stride * 4, height * stride * 4);
    canvas.zarnoContext.putImageData(new ImageData(bytes, stride, height), 0, y, x, 0, width, height);
    // The first picture replaces the "Loading" line the page said until now.
    if (!Module.zarnoPictureShown) {
      Module.zarnoPictureShown = true;
      const message = document.getElementById("message");
      if (message) message.hidden = true;
    }
  },

  // The canvas's place and size in device pixels. The canvas keeps the
  // picture's size in CSS pixels and is moved and scaled by a transform,
  // which the browser does not round to whole pixels as it rounds a box's
  // edges: 1280 device pixels at a ratio of 1.5 are 853.33 CSS pixels, which
  // as a width would come out as 1279 or 1281 device pixels, a column of
  // pixels too many or too few.
  zarno_place_canvas: function(left, top, width, height) {
    const canvas = Module.canvas;
    const ratio = window.devicePixelRatio || 1;
    canvas.style.transform = "translate(" + (left / ratio) + "px," + (top / ratio) + "px) scale(" +
        (width / (canvas.width * ratio)) + "," + (height / (canvas.height * ratio)) + ")";
    // A new pixel ratio (the page moved to another screen, the browser's
    // zoom) need not change the page's size in CSS pixels: placed anew then.
    if (Module.zarnoRatio === ratio) return;
    Module.zarnoRatio = ratio;
    const query = window.matchMedia("(resolution: " + ratio + "dppx)");
    const again = function() {
      query.removeEventListener("change", again);
      window.dispatchEvent(new Event("resize"));
    };
    query.addEventListener("change", again);
  },

  // Where the picture may go, in device pixels: the page, less the touch
  // controls where they are shown (web/shell.html lays them out, here
  // first so that the area is that of the page's size now).
  zarno_picture_area: function(out) {
    if (Module.zarnoLayOut) Module.zarnoLayOut();
    const ratio = window.devicePixelRatio || 1;
    const area = document.getElementById("area");
    const r = area ? area.getBoundingClientRect()
                   : {left: 0, top: 0, width: window.innerWidth, height: window.innerHeight};
    const left = Math.round(r.left * ratio), top = Math.round(r.top * ratio);
    HEAP32[out >> 2] = left;
    HEAP32[(out >> 2) + 1] = top;
    HEAP32[(out >> 2) + 2] = Math.round((r.left + r.width) * ratio) - left;
    HEAP32[(out >> 2) + 3] = Math.round((r.top + r.height) * ratio) - top;
  },

  // The page's clock: milliseconds since the epoch when its document began,
  // plus the monotonic time since. The game seeds its random numbers from it.
  zarno_page_clock_ms: function() { return performance.timeOrigin + performance.now(); },

  // The pointer is not shown over the page while the game runs.
  zarno_show_pointer: function(shown) { document.documentElement.style.cursor = shown ? "" : "none"; },

  // pagehide, which emscripten's events do not offer: the page is left (a
  // reload, a closed tab, another page in its place).
  zarno_watch_page_hide: function() {
    window.addEventListener("pagehide", function() { _zarno_page_hidden(); });
  },

  zarno_toggle_full_screen: function() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function() {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function() {});
    }
  },

  // A square tone through Web Audio; bells rung together sound one after
  // the other, as on the desktop, and no more than most_queued seconds of
  // them wait. The audio context runs only while a bell sounds: a running
  // one keeps an audio thread of the page busy. Browsers let it start once
  // the player has pressed a key on the page, as they have before any bell.
  zarno_ring_bell: function(hz, seconds, level, most_queued) {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      if (!Module.zarnoAudio) Module.zarnoAudio = new Context();
    } catch (e) {
      return;
    }
    const audio = Module.zarnoAudio;
    if (audio.state === "suspended") audio.resume().catch(function() {});
    const start = Math.max(audio.currentTime, Module.zarnoBellEnd || 0);
    if (start - audio.currentTime > most_queued) return;
    const tone = audio.createOscillator();
    const gain = audio.createGain();
    tone.type = "square";
    tone.frequency.value = hz;
    gain.gain.value = level;
    tone.connect(gain);
    gain.connect(audio.destination);
    tone.start(start);
    tone.stop(start + seconds);
    Module.zarnoBellEnd = start + seconds;
    clearTimeout(Module.zarnoAudioRest);
    Module.zarnoAudioRest = setTimeout(function() { audio.suspend().catch(function() {}); },
                                       (Module.zarnoBellEnd - audio.currentTime + 0.2) * 1000);
  },

  // The build the program comes from, which the page's own must match.
  zarno_program_build: function(build_id) { Module.zarnoProgramBuild = UTF8ToString(build_id); },

  // The game is on the title (or has left it): a new version of the page
  // may take over now (web/shell.html).
  zarno_between_games: function(between) {
    Module.zarnoBetweenGames = !!between;
    if (between && Module.zarnoTakeUpdate) Module.zarnoTakeUpdate();
  },

  // The program has ended: the picture goes black, the page says so
  // (web/shell.html), and a key, a click or a touch starts the game again.
  zarno_end_page__deps: ["zarno_between_games"],
  zarno_end_page: function() {
    const canvas = Module.canvas;
    const context = canvas.getContext("2d", {alpha: false, desynchronized: true});
    context.fillStyle = "#000";
    context.fillRect(0, 0, canvas.width, canvas.height);
    Module.zarnoEnded = true;
    if (Module.zarnoShowEnded) Module.zarnoShowEnded();
    _zarno_between_games(true);
    setTimeout(function() {
      const again = function() { location.reload(); };
      window.addEventListener("keydown", again);
      window.addEventListener("mousedown", again);
      // A touch restarts once the finger is lifted: the tap is over, and
      // no touch is left running into the reloaded page.
      window.addEventListener("touchend", again);
    }, 500);
  },

  // Sleeps until the page's next key, or for the given time at most: the
  // program is suspended (Asyncify) and resumed by the key or the timer.
  // The key's handler runs inside the program: the promise resumes it
  // only after that handler has returned.
  zarno_sleep_until_key: function(milliseconds) {
    return Asyncify.handleAsync(function() {
      return new Promise(function(resolve) {
        let timer = 0;
        const done = function() {
          clearTimeout(timer);
          Module.zarnoWake = null;
          resolve();
        };
        timer = setTimeout(done, milliseconds);
        Module.zarnoWake = done;
      });
    });
  },

  zarno_wake_key_wait: function() {
    if (Module.zarnoWake) Module.zarnoWake();
  },
});
