// The page's side of the controls that are no keyboard: the touch controls
// of web/shell.html hand their keys to the program here, as the keyboard's
// KeyboardEvent.code and key they stand for.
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
});
