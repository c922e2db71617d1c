// The page's side of the controls that are no keyboard: the touch controls
// of web/shell.html hand their keys to the program here, as the keyboard's
// KeyboardEvent.code and key they stand for; the gamepads are looked at
// here and their buttons handed on, by the Gamepad API's standard mapping.
mergeInto(LibraryManager.library, {
  // code and key are buffers of size bytes in the program's memory: the
  // control's code and key go into them, then zarno_control_key reads them.
  zarno_offer_controls: function(code, key, size) {
    const put = function(text, at) {
      let n = 0;
      for (; n < text.length && n < size - 1; ++n) HEAPU8[at + n] = text.charCodeAt(n) & 127;
      HEAPU8[at + n] = 0;
    };
    Module.zarnoControl = function(controlCode, controlKey, down) {
      put(controlCode, code);
      put(controlKey, key);
      _zarno_control_key(down ? 1 : 0);
    };
  },

  // Every 25 ms while a gamepad is connected (the browser tells of none
  // until a button is pressed on it), each one's buttons and left stick go
  // to the program; one that is gone lets go of what it held. A gamepad
  // without the standard mapping is ignored, with one line on the console.
  // Without gamepads nothing runs.
  zarno_watch_gamepads: function() {
    let read = {};  // the numbers of the gamepads read at the last look
    const warned = {};
    let timer = 0;
    const look = function() {
      timer = 0;
      const now = {};
      const pads = navigator.getGamepads ? navigator.getGamepads() || [] : [];
      for (let i = 0; i < pads.length; ++i) {
        const pad = pads[i];
        if (!pad || !pad.connected) continue;
        if (pad.mapping !== "standard") {
          if (!warned[pad.id]) console.warn("ZARNO: the gamepad \"" + pad.id + "\" has no standard mapping: ignored");
          warned[pad.id] = true;
          continue;
        }
        let buttons = 0;
        for (let b = 0; b < pad.buttons.length && b < 32; ++b) {
          if (pad.buttons[b].pressed) buttons |= 1 << b;
        }
        now[pad.index] = true;
        _zarno_gamepad(pad.index, buttons, pad.axes[0] || 0, pad.axes[1] || 0);
      }
      for (const index in read) {
        if (!now[index]) _zarno_gamepad_gone(Number(index));
      }
      read = now;
      if (Object.keys(now).length) timer = setTimeout(look, 25);
    };
    const start = function() {
      if (!timer) look();
    };
    window.addEventListener("gamepadconnected", start);
    window.addEventListener("gamepaddisconnected", start);
    start();
  },
});
