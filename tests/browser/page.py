"""The real page in a real browser: the site served from 127.0.0.1 by
Python's http.server (in a thread of the test), headless Chromium driven through the DevTools
protocol (python3-websocket), keys sent as the keyboard sends them and
screenshots read back into cells by zarno_screen_cells.

A Page offers what the window tests' Game offers (screenshot, wait_for_screen,
key, key_down, key_up), so the same Player steers the hoist in both.
"""

import base64
import http.server
import io
import itertools
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

import websocket
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from xsession import Failure, Screen, kill, wait_for, wait_for_screen  # noqa: E402

CHROMIUM_FLAGS = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--disable-extensions", "--mute-audio", "--remote-debugging-address=127.0.0.1",
                  "--remote-debugging-port=0"]

# xdotool's key names, as the window tests name keys: (key, code, Windows key code, text typed).
KEYS = {
    "space": (" ", "Space", 32, " "),
    "Return": ("Enter", "Enter", 13, "\r"),
    "Escape": ("Escape", "Escape", 27, ""),
    "Left": ("ArrowLeft", "ArrowLeft", 37, ""),
    "Up": ("ArrowUp", "ArrowUp", 38, ""),
    "Right": ("ArrowRight", "ArrowRight", 39, ""),
    "Down": ("ArrowDown", "ArrowDown", 40, ""),
    "Alt_L": ("Alt", "AltLeft", 18, ""),
}
for letter in "abcdefghijklmnopqrstuvwxyz":
    KEYS[letter] = (letter, "Key" + letter.upper(), ord(letter.upper()), letter)
    KEYS[letter.upper()] = (letter.upper(), "Key" + letter.upper(), ord(letter.upper()), letter.upper())
SHIFT = 8  # the DevTools protocol's modifier bit for Shift
ALT = 1


class Server:
    """Python's http.server on a free port of 127.0.0.1, serving the site
    from a thread of the test, which may change what it serves as a host
    does: each file from the folder that site names, or the one sites names
    for it; with the headers of headers; after the delay of delays. It
    counts in sent the bytes it sends (headers and bodies) for each path."""

    def __init__(self, site):
        self.site = site
        self.sites = {}  # a file's name ("index.wasm", "" for the page): the folder it comes from instead
        self.headers = {}  # a header's name: its value, on every answer
        self.delays = {}  # a file's name: seconds before it is answered
        self.asked = []  # the names asked for, in order
        self.sent = {}  # a path asked for ("/index.wasm"): the bytes sent for it
        self.http = None
        self.port = 0  # a free one at first; the same one when the site comes back

    def __enter__(self):
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def translate_path(self, path):
                name = urllib.parse.urlsplit(path).path.lstrip("/")
                self.directory = server.sites.get(name, server.site)
                return super().translate_path(path)

            def send_head(self):
                name = urllib.parse.urlsplit(self.path).path.lstrip("/")
                server.asked.append(name)
                time.sleep(server.delays.get(name, 0))
                return super().send_head()

            def handle_one_request(self):
                before = self.wfile
                self.wfile = counted = Counted(before)
                try:
                    super().handle_one_request()
                finally:
                    self.wfile = before
                    path = getattr(self, "path", None)
                    if path and counted.bytes:
                        server.sent[path] = server.sent.get(path, 0) + counted.bytes

            def end_headers(self):
                for header, value in server.headers.items():
                    self.send_header(header, value)
                super().end_headers()

            def log_message(self, *args):
                pass

        self.http = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), Handler)
        self.http.daemon_threads = True
        self.port = self.http.server_address[1]
        threading.Thread(target=self.http.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *exc):
        """The site goes away: nothing answers on its port any more."""
        if self.http:
            self.http.shutdown()
            self.http.server_close()
            self.http = None

    @property
    def url(self):
        return "http://127.0.0.1:%d/" % self.port


class Counted:
    """A stream that counts the bytes written through it."""

    def __init__(self, stream):
        self.stream, self.bytes = stream, 0

    def write(self, data):
        self.bytes += len(data)
        return self.stream.write(data)

    def __getattr__(self, name):
        return getattr(self.stream, name)


class Browser:
    """Headless Chromium with a profile of its own; the same profile (and so
    the same browser storage) when given one that outlives it."""

    def __init__(self, width=640, height=480, profile=None, timeout=30, flags=()):
        self.size = (width, height)
        self.flags = list(flags)
        self.profile = profile
        self.own_profile = profile is None
        self.timeout = timeout
        self.process = None
        self.port = None

    def __enter__(self):
        if self.own_profile:
            self.profile = tempfile.mkdtemp(prefix="zarno-browser-")
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.unlink(port_file)
        flags = CHROMIUM_FLAGS + self.flags + ["--user-data-dir=" + self.profile, "--window-size=%d,%d" % self.size]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.process = subprocess.Popen(["chromium"] + flags + ["about:blank"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)

        def port():
            if self.process.poll() is not None:
                raise Failure("chromium exited with code %d" % self.process.returncode)
            try:
                with open(port_file) as f:
                    return int(f.readline())
            except (OSError, ValueError):
                return None
        try:
            self.port = wait_for("chromium's DevTools port", port, self.timeout)
        except BaseException:
            # No context to end it: a browser that did not start goes now.
            kill(self.process)
            if self.own_profile:
                shutil.rmtree(self.profile, ignore_errors=True)
            raise
        return self

    def __exit__(self, *exc):
        # Closed as a player closes it, so that it writes its storage to the
        # profile; killed only if it will not go.
        if self.process and self.process.poll() is None:
            try:
                with urllib.request.urlopen("http://127.0.0.1:%d/json/version" % self.port, timeout=5) as r:
                    ws = websocket.create_connection(json.load(r)["webSocketDebuggerUrl"], timeout=5,
                                                     suppress_origin=True)
                ws.send(json.dumps({"id": 1, "method": "Browser.close"}))
                self.process.wait(timeout=15)
            except (OSError, ValueError, KeyError, websocket.WebSocketException, subprocess.TimeoutExpired):
                pass
            kill(self.process)
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def pids(self):
        """The browser's process and all its children (the renderers among them)."""
        pids, todo = [], [self.process.pid]
        while todo:
            pid = todo.pop()
            pids.append(pid)
            try:
                with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                    todo += [int(p) for p in f.read().split()]
            except OSError:
                pass
        return pids

    def page(self, cells_tool=None, size=None):
        def target():
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port, timeout=5) as r:
                pages = [t for t in json.load(r) if t["type"] == "page"]
            return pages[0]["webSocketDebuggerUrl"] if pages else None
        page = Page(wait_for("a page in chromium", target, self.timeout), cells_tool, self.timeout)
        page.resize(*(size or self.size))
        return page


    def new_page(self, cells_tool=None, size=None):
        """Another tab of the same browser, and so on the same storage."""
        request = urllib.request.Request("http://127.0.0.1:%d/json/new?about:blank" % self.port, method="PUT")
        with urllib.request.urlopen(request, timeout=5) as r:
            page = Page(json.load(r)["webSocketDebuggerUrl"], cells_tool, self.timeout)
        page.resize(*(size or self.size))
        return page


# Run in every document a tab loads, before the page's own scripts: the
# page puts its pictures into the canvas with putImageData alone, so that
# wrapped says when the first went in (window.zarnoFirstPicture, ms since
# the navigation began) and, once a benchmark sets window.zarnoPresents to
# a list, when each did. The page itself keeps no such counts.
WATCH_PRESENTS = """
(() => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(...args) {
    const result = put.apply(this, args);
    const now = performance.now();
    if (!window.zarnoFirstPicture) window.zarnoFirstPicture = now;
    if (window.zarnoPresents) window.zarnoPresents.push(now);
    return result;
  };
})();
"""


class Page:
    """One tab, through its DevTools connection."""

    def __init__(self, ws_url, cells_tool, timeout):
        self.ws = websocket.create_connection(ws_url, timeout=timeout, suppress_origin=True)
        self.ids = itertools.count(1)
        self.cells_tool = cells_tool
        self.timeout = timeout
        self.console = []  # (type, text) of each console message, in order
        self.at = None  # the picture's place (factor, left, top) when known, else found by letterbox
        self.clip = None  # the part of the page a screenshot takes (CSS pixels), else all of it
        self.clip_scale = 1  # and the scale it takes it at (1: the device's pixels)
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.before_load(WATCH_PRESENTS)

    def close(self):
        self.ws.close()

    def resize(self, width, height, ratio=1, mobile=False):
        """The page's inner size in CSS pixels (headless Chromium's window
        frame would take its share of --window-size), at this pixel ratio
        (0: the browser's own, as --force-device-scale-factor makes it)."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio,
                  mobile=mobile)

    def _event(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            p = message["params"]
            self.console.append((p["type"], " ".join(str(a.get("value", a.get("description", "")))
                                                     for a in p["args"])))

    def call(self, method, **params):
        id_ = next(self.ids)
        self.ws.send(json.dumps({"id": id_, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == id_:
                if "error" in message:
                    raise Failure("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self._event(message)

    def to_front(self):
        """Makes this tab the one shown, as a player's click on it does."""
        self.call("Page.bringToFront")

    def pump(self):
        """Takes the events that came without a call (console messages)."""
        self.call("Runtime.evaluate", expression="0")

    def evaluate(self, expression, wait=False):
        """The value of a JavaScript expression; with wait, of the promise it gives."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=wait)
        if "exceptionDetails" in result:
            raise Failure("%s threw %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def before_load(self, script):
        """Runs script in every document the tab loads from now on, before the page's own."""
        self.call("Page.addScriptToEvaluateOnNewDocument", source=script)

    def settled(self, expression):
        """The expression's value, or None while a document is on its way in."""
        try:
            return self.evaluate(expression)
        except Failure:
            return None

    def open(self, url):
        self.call("Page.navigate", url=url)
        wait_for("the page's first picture", lambda: self.settled(
            "!!window.zarnoFirstPicture"), self.timeout)

    def reload(self, ignore_cache=True):
        """A reload; one that ignores the cache also passes by the page's
        service worker, as Shift+reload does."""
        self.evaluate("window.zarnoBeforeReload = true")  # gone once the new document is in
        self.call("Page.reload", ignoreCache=ignore_cache)
        wait_for("the page's first picture after the reload", lambda: self.settled(
            "!window.zarnoBeforeReload && !!window.zarnoFirstPicture"), self.timeout)

    def png(self):
        clip = {"clip": dict(self.clip, scale=self.clip_scale)} if self.clip else {}
        return self.call("Page.captureScreenshot", format="png", **clip)["data"]

    def image(self):
        return Image.open(io.BytesIO(base64.b64decode(self.png()))).convert("RGB")

    def screenshot(self):
        """The decoded screen, or None when the picture is no screen of cells
        (yet), or there is no picture (a new document is on its way in)."""
        try:
            image = self.image()
        except Failure:
            return None
        ppm = b"P6\n%d %d\n255\n" % image.size + image.tobytes()
        at = ["--at", "%d,%d,%d" % self.at] if self.at else []
        cells = subprocess.run([self.cells_tool, "--place"] + at + ["-"], input=ppm, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, timeout=30)
        if cells.returncode not in (0, 1):
            return None
        return Screen(cells.stdout.decode())

    def wait_for_screen(self, what, problems_of, timeout=None):
        return wait_for_screen(what, self.screenshot, problems_of, timeout or self.timeout, poll=0.05)

    def double_click(self, x, y):
        for count in (1, 2):
            for kind in ("mousePressed", "mouseReleased"):
                self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=count)

    # Keys as the keyboard sends them: a key down (with the text it types)
    # and a key up, each with its physical code.
    def _send(self, kind, name, modifiers=0, repeat=False):
        key, code, vk, text = KEYS[name]
        params = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": vk,
                  "nativeVirtualKeyCode": vk, "modifiers": modifiers | (SHIFT if name.isupper() and
                                                                        len(name) == 1 else 0)}
        if kind == "keyDown":
            params["autoRepeat"] = repeat
            if text and not modifiers & ALT:
                params["text"] = params["unmodifiedText"] = text
            else:
                params["type"] = "rawKeyDown"
        self.call("Input.dispatchKeyEvent", **params)

    def key(self, *names, modifiers=0):
        for name in names:
            self._send("keyDown", name, modifiers)
            self._send("keyUp", name, modifiers)

    def key_down(self, *names, modifiers=0, repeat=False):
        for name in names:
            self._send("keyDown", name, modifiers, repeat)

    def key_up(self, *names, modifiers=0):
        for name in names:
            self._send("keyUp", name, modifiers)


class PageControls:
    """What the Player asks of a game, for controls that play a page other
    than its keys: the page's screenshots and waits."""

    def screenshot(self):
        return self.page.screenshot()

    def wait_for_screen(self, what, problems_of, timeout=None):
        return self.page.wait_for_screen(what, problems_of, timeout)


class Touch(PageControls):
    """Fingers on the page's touch controls, through the DevTools protocol's
    touch events, with the keys' names of Page (so a Player steers by touch):
    each control is found by its aria-label, and a finger goes down on its
    middle. Every finger down is one touch point: a touchStart or touchMove
    carries all of them, a touchEnd the one lifted."""

    CONTROLS = {"space": "Space", "Return": "Space", "Escape": "Escape", "y": "Y", "Y": "Y", "n": "N", "N": "N",
                "Left": "Left", "Right": "Right", "Up": "Up", "Down": "Down"}

    def __init__(self, page):
        self.page = page
        self.fingers = {}  # control name: (id, x, y)
        self.ids = itertools.count(1)

    def centre(self, label):
        box = self.page.evaluate("(function() { const b = document.querySelector('button[aria-label=\"%s\"]');"
                                 " if (!b) return null; const r = b.getBoundingClientRect();"
                                 " return [r.left + r.width / 2, r.top + r.height / 2, r.width, r.height]; })()"
                                 % label)
        if not box or box[2] <= 0 or box[3] <= 0:
            raise Failure("no control %r on the page" % label)
        return box[0], box[1]

    def _send(self, kind, fingers=None):
        points = [{"x": x, "y": y, "id": i, "radiusX": 8, "radiusY": 8, "force": 1}
                  for i, x, y in (self.fingers if fingers is None else fingers).values()]
        self.page.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def down(self, name):
        x, y = self.centre(self.CONTROLS[name])
        self.fingers[name] = (next(self.ids), x, y)
        self._send("touchStart")

    def up(self, name):
        # Chromium lifts the points a touchEnd names, and only those.
        self._send("touchEnd", {name: self.fingers.pop(name)})

    def slide(self, name, to):
        """The finger on one control slides onto another, without lifting."""
        i, _, _ = self.fingers.pop(name)
        x, y = self.centre(self.CONTROLS[to])
        self.fingers[to] = (i, x, y)
        self._send("touchMove")

    def tap(self, x, y):
        """A finger down and up at x, y (CSS pixels), on no control."""
        point = {"x": x, "y": y, "id": next(self.ids), "radiusX": 8, "radiusY": 8, "force": 1}
        self.page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[point])
        self.page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[point])

    def key(self, *names, modifiers=0):
        for name in names:
            self.down(name)
            self.up(name)

    def key_down(self, *names, modifiers=0, repeat=False):
        for name in names:
            self.down(name)

    def key_up(self, *names, modifiers=0):
        for name in names:
            self.up(name)
