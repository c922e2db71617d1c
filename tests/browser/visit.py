"""What the browser tests do again and again: open the page, start a game,
read the stored best, and know where the picture goes."""

import contextlib
import json
import os
import re
import shutil
import subprocess
import tempfile

from page import Failure  # noqa: F401 (first: it finds the window tests' modules)
from run_window_test import start_game  # noqa: F401 (a page takes the keys as a window does)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
STORED = "localStorage.getItem('zarno/hiscore.txt')"


def stored(page):
    """hiscore.txt as the browser keeps it, as bytes, or None."""
    text = page.evaluate(STORED)
    return None if text is None else text.encode("latin-1")


# The page's database: the file's text in the store "files" under its name.
OPEN_DB = """new Promise((done, failed) => {
    const r = indexedDB.open('zarno', 1);
    r.onupgradeneeded = () => r.result.createObjectStore('files');
    r.onerror = () => failed(String(r.error));
    r.onsuccess = () => { const db = r.result; %s };
})"""
PUT_LASTING_VALUE = OPEN_DB % """
    const tx = db.transaction('files', 'readwrite');
    tx.objectStore('files').put(%s, 'hiscore.txt');
    tx.oncomplete = () => { db.close(); done(0); };
    tx.onerror = tx.onabort = () => failed(String(tx.error));"""
GET_LASTING = OPEN_DB % """
    const got = db.transaction('files', 'readonly').objectStore('files').get('hiscore.txt');
    got.onsuccess = () => { db.close(); done(got.result === undefined ? null : got.result); };
    got.onerror = () => failed(String(got.error));"""


def put_stored(page, text):
    """hiscore.txt put into both of the browser's stores, as a page of the
    game stores it: localStorage and IndexedDB."""
    page.evaluate("localStorage.setItem('zarno/hiscore.txt', %s)" % json.dumps(text))
    page.evaluate(PUT_LASTING_VALUE % json.dumps(text), wait=True)


def stored_lasting(page):
    """hiscore.txt as the page's IndexedDB holds it, as bytes, or None."""
    text = page.evaluate(GET_LASTING, wait=True)
    return None if text is None else text.encode("latin-1")


def opened(args, browser, size=None):
    page = browser.page(args.cells, size)
    page.open(args.url)
    return page


@contextlib.contextmanager
def site_copy(site):
    """A copy of the built site in a folder of its own, for a test to
    change; gone when the context ends."""
    folder = tempfile.mkdtemp(prefix="zarno-site-")
    try:
        copy = os.path.join(folder, "site")
        shutil.copytree(site, copy)
        yield copy
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def letterbox(width, height):
    """Where the page must put the picture: the largest whole factor, centred."""
    factor = max(1, min(width // 320, height // 240))
    return factor, (width - 320 * factor) // 2, (height - 240 * factor) // 2


# The build id the page's document carries, and the one its program told it.
BUILDS = ("[document.querySelector('meta[name=zarno-build]').content, Module.zarnoProgramBuild]")


def site_build(site):
    """The build id (the stamp of its sources) that the site's page carries."""
    with open(os.path.join(site, "index.html")) as f:
        found = re.search(r'<meta name="zarno-build" content="([^"]*)">', f.read())
    return found.group(1) if found else None


def source_stamp(tree=ROOT):
    """The stamp of the tree's sources, as the build writes it."""
    done = subprocess.run(["cmake", "-DROOT=" + tree, "-P", os.path.join(ROOT, "web", "source_stamp.cmake")],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    return done.stderr.decode().strip()
