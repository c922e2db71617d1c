// The page's side of the browser backend (screen/browser/backend.cpp): the
// canvas, the page's size and full screen, the bell through Web Audio, the
// end of the program and the sleep that waits for a key. Linked into the
// page with --js-library; each function is called from C++ by its name.
mergeInto(LibraryManager.library, {
  // The picture's rows from y on, as RGBA bytes, into the canvas: only the
  // columns from x on, width wide, are drawn.
  zarno_put_rows: function(rgba, x, y, width, height) {
    const canvas = Module.canvas;
    if (!canvas.zarnoContext) canvas.zarnoContext = canvas.getContext("2d", {alpha: false, desynchronized: true});
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba + y * 320 * 4, height * 320 * 4);
    canvas.zarnoContext.putImageData(new ImageData(bytes, 320, height), 0, y, x, 0, width, height);
    // For the benchmark and the tests: when the first picture was put, in ms
    // since the page's navigation began, and (when asked for) each present.
    if (!Module.zarnoFirstPicture) Module.zarnoFirstPicture = performance.now();
    if (Module.zarnoPresents) Module.zarnoPresents.push(performance.now());
  },

  // The canvas's size and place in CSS pixels, from its place in device pixels.
  zarno_place_canvas: function(left, top, width, height) {
    const ratio = window.devicePixelRatio || 1;
    const style = Module.canvas.style;
    style.left = (left / ratio) + "px";
    style.top = (top / ratio) + "px";
    style.width = (width / ratio) + "px";
    style.height = (height / ratio) + "px";
  },

  zarno_page_width: function() { return Math.round(window.innerWidth * (window.devicePixelRatio || 1)); },
  zarno_page_height: function() { return Math.round(window.innerHeight * (window.devicePixelRatio || 1)); },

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
    Module.zarnoBells = (Module.zarnoBells || 0) + 1;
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

  // The program has ended: the page goes black, and a key or a click starts
  // the game again.
  zarno_end_page: function() {
    const canvas = Module.canvas;
    const context = canvas.getContext("2d", {alpha: false, desynchronized: true});
    context.fillStyle = "#000";
    context.fillRect(0, 0, canvas.width, canvas.height);
    Module.zarnoEnded = true;
    setTimeout(function() {
      const again = function() { location.reload(); };
      window.addEventListener("keydown", again);
      window.addEventListener("mousedown", again);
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
