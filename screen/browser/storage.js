// The browser's storage for the page's kept files (screen/browser/storage.cpp):
// each byte of a file as one character of a string, so the text stored is
// byte-exact whatever the file holds. Each file is kept twice: in
// localStorage, where the pages already out there keep it, and in IndexedDB
// (database "zarno", store "files", keyed by the file's name), whose write is
// on disk once its transaction has completed, where localStorage's may wait
// some seconds and be lost with the browser. Linked into the page with
// --js-library.
mergeInto(LibraryManager.library, {
  // IndexedDB's copies are read before the program starts (a start waits
  // for them a second at most); the page's writes keep them up to date.
  $zarnoLasting__postset: "zarnoLasting.open();",
  $zarnoLasting: {
    db: null,
    lock_wait_ms: 3000,  // the longest a store waits for another tab's
    files: {},  // name: the text IndexedDB holds
    // The program's rank of a text (storage.cpp).
    rank_of: function(text) {
      const at = _zarno_rank_room(text.length);
      for (let i = 0; i < text.length; ++i) HEAPU8[at + i] = text.charCodeAt(i) & 255;
      return _zarno_rank_in_room();
    },
    // What the record holds, when it is a file's text.
    text: function(value) { return typeof value === "string" ? value : null; },
    // Once for each store: "local" or "lasting".
    warned: {},
    warn: function(store, what) {
      if (zarnoLasting.warned[store]) return;
      zarnoLasting.warned[store] = true;
      console.warn("ZARNO: " + what);
    },
    open: function() {
      let waiting = true;
      const go_on = function() {
        if (!waiting) return;
        waiting = false;
        removeRunDependency("zarno-lasting");
      };
      addRunDependency("zarno-lasting");
      setTimeout(go_on, 1000);
      const failed = function(e) {
        zarnoLasting.warn("lasting", "no IndexedDB (" + (e && e.name) + "): the best score is kept in localStorage alone," +
                          " which a browser ended soon after a save can lose");
        go_on();
      };
      try {
        const request = indexedDB.open("zarno", 1);
        request.onupgradeneeded = function() { request.result.createObjectStore("files"); };
        request.onerror = function() { failed(request.error); };
        request.onblocked = function() { failed({name: "blocked"}); };
        request.onsuccess = function() {
          const db = request.result;
          db.onversionchange = function() { db.close(); zarnoLasting.db = null; };
          try {
            const tx = db.transaction("files", "readonly");
            const cursor = tx.objectStore("files").openCursor();
            cursor.onsuccess = function() {
              const at = cursor.result;
              if (!at) return;
              const text = zarnoLasting.text(at.value);
              if (text !== null && typeof at.key === "string") zarnoLasting.files[at.key] = text;
              at.continue();
            };
            tx.oncomplete = function() { zarnoLasting.db = db; go_on(); };
            tx.onabort = tx.onerror = function() { failed(tx.error); };
          } catch (e) {
            failed(e);
          }
        };
      } catch (e) {
        failed(e);
      }
    },
    // Puts `text` into IndexedDB unless it holds a copy ranked higher by
    // then: read, compared and written in one transaction, under the lock of
    // the file's name that every tab of the game takes for it.
    store: function(name, text, rank) {
      const db = zarnoLasting.db;
      if (!db) return;
      const write = function() {
        return new Promise(function(done) {
          let tx;
          try {
            tx = db.transaction("files", "readwrite", {durability: "strict"});
          } catch (e) {
            zarnoLasting.warn("lasting", "IndexedDB refused " + name + " (" + e.name + ")");
            return done();
          }
          const files = tx.objectStore("files");
          const got = files.get(name);
          got.onsuccess = function() {
            const held = zarnoLasting.text(got.result);
            if (held !== null && held !== text && zarnoLasting.rank_of(held) > rank) {
              zarnoLasting.files[name] = held;
              return;
            }
            files.put(text, name);
          };
          tx.oncomplete = function() {
            if (zarnoLasting.files[name] === undefined || zarnoLasting.rank_of(zarnoLasting.files[name]) <= rank)
              zarnoLasting.files[name] = text;
            done();
          };
          tx.onabort = tx.onerror = function() {
            zarnoLasting.warn("lasting", "IndexedDB refused " + name + " (" + (tx.error && tx.error.name) + ")");
            done();
          };
        });
      };
      if (!navigator.locks) return write();
      // A lock another tab holds for seconds (stopped part way, say) is not
      // waited for without end: the write goes on without it, as where there
      // is no lock, its transaction still reading, comparing and writing as
      // one.
      const given_up = new AbortController();
      const timer = setTimeout(function() { given_up.abort(); }, zarnoLasting.lock_wait_ms);
      navigator.locks.request("zarno/" + name, {signal: given_up.signal}, function() {
        clearTimeout(timer);
        return write();
      }).catch(function() {
        if (!given_up.signal.aborted) return;
        console.warn("ZARNO: another tab held " + name + " for " + zarnoLasting.lock_wait_ms +
                     " ms: storing it all the same");
        write();
      });
    },
  },

  // The stored file's length; -1 when none is stored, -2 when the browser
  // gives the page no storage (said once on the console).
  zarno_stored_length__deps: ["$zarnoLasting"],
  zarno_stored_length: function(name, where) {
    const key = UTF8ToString(name);
    if (where === 1) {
      const text = zarnoLasting.files[key];
      return text === undefined ? -1 : text.length;
    }
    try {
      const text = window.localStorage.getItem("zarno/" + key);
      return text === null ? -1 : text.length;
    } catch (e) {
      zarnoLasting.warn("local", "no browser storage (" + e.name + "): playing with the best score of 1000, not kept");
      return -2;
    }
  },

  zarno_read_stored__deps: ["$zarnoLasting"],
  zarno_read_stored: function(name, where, out) {
    const key = UTF8ToString(name);
    let text = "";
    if (where === 1) {
      text = zarnoLasting.files[key] || "";
    } else {
      try {
        text = window.localStorage.getItem("zarno/" + key) || "";
      } catch (e) {}
    }
    for (let i = 0; i < text.length; ++i) HEAPU8[out + i] = text.charCodeAt(i) & 255;
  },

  // 1 when localStorage took it, 0 when it refused it (no room, or none at
  // all); IndexedDB's copy follows (zarnoLasting.store). `rank` is the
  // program's rank of these bytes.
  zarno_store__deps: ["$zarnoLasting"],
  zarno_store: function(name, bytes, length, rank) {
    let text = "";
    for (let i = 0; i < length; i += 4096)
      text += String.fromCharCode.apply(null, HEAPU8.subarray(bytes + i, bytes + Math.min(length, i + 4096)));
    const key = UTF8ToString(name);
    let stored = 1;
    try {
      window.localStorage.setItem("zarno/" + key, text);
    } catch (e) {
      zarnoLasting.warn("local", "the browser storage refused " + key + " (" + e.name +
                        "): the best score is kept only once there is room");
      stored = 0;
    }
    zarnoLasting.store(key, text, rank);
    return stored;
  },
});
