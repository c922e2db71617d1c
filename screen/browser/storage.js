// The browser's storage for the page's kept files (screen/browser/storage.cpp):
// each byte of a file as one character of a string in localStorage, so the
// text stored is byte-exact whatever the file holds. Linked into the page
// with --js-library.
mergeInto(LibraryManager.library, {
  // The stored file's length; -1 when none is stored, -2 when the browser
  // gives the page no storage (said once on the console).
  zarno_stored_length: function(name) {
    try {
      const text = window.localStorage.getItem("zarno/" + UTF8ToString(name));
      return text === null ? -1 : text.length;
    } catch (e) {
      if (!Module.zarnoStorageWarned) {
        Module.zarnoStorageWarned = true;
        console.warn("ZARNO: no browser storage (" + e.name + "): playing with the best score of 1000, not kept");
      }
      return -2;
    }
  },

  zarno_read_stored: function(name, out) {
    const text = window.localStorage.getItem("zarno/" + UTF8ToString(name)) || "";
    for (let i = 0; i < text.length; ++i) HEAPU8[out + i] = text.charCodeAt(i) & 255;
  },

  // 1 when stored, 0 when the storage refused it (no room, or none at all).
  zarno_store: function(name, bytes, length) {
    let text = "";
    for (let i = 0; i < length; i += 4096)
      text += String.fromCharCode.apply(null, HEAPU8.subarray(bytes + i, bytes + Math.min(length, i + 4096)));
    try {
      window.localStorage.setItem("zarno/" + UTF8ToString(name), text);
      return 1;
    } catch (e) {
      if (!Module.zarnoStorageWarned) {
        Module.zarnoStorageWarned = true;
        console.warn("ZARNO: the browser storage refused " + UTF8ToString(name) + " (" + e.name +
                     "): the best score is kept only once there is room");
      }
      return 0;
    }
  },
});
