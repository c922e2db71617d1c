"""What the page says and shows besides the game: its favicons, a line
while it loads, a plain sentence where the game cannot run, and the names
a screen reader reads. Each test_* here is run by run_browser_test.py."""

import io
import os
import re
import sys
import time

from PIL import Image

from page import Browser, Failure, Server, wait_for
from run_window_test import title_screen_problems
from visit import site_copy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "tools"))
from make_icon import read_palette  # noqa: E402 (the game's sixteen colours, as the icons are drawn in)

CANNOT_RUN = "ZARNO cannot run in this browser."
# The message the page shows, when it shows one: its text and its box.
MESSAGE = """(function() {
    const m = document.getElementById("message");
    if (!m || m.hidden || getComputedStyle(m).display == "none") return null;
    const b = m.getBoundingClientRect();
    return {text: m.innerText.trim(), box: [b.left, b.top, b.right, b.bottom]};
})()"""
SHOWN_CONTROLS = "Array.from(document.querySelectorAll('button')).filter((b) => b.getBoundingClientRect().width > 0).length"


def lit_inside_only(page, box, what):
    """The page's pixels are black except inside box (CSS pixels, with a
    device pixel of anti-aliasing round it), where some are lit."""
    clip, page.clip = page.clip, None  # the whole page
    try:
        image = page.image()
    finally:
        page.clip = clip
    lit = image.getbbox()
    if lit is None:
        raise Failure("%s: the page is black" % what)
    ratio = page.evaluate("devicePixelRatio")
    left, top, right, bottom = (v * ratio for v in box)
    if lit[0] < left - 1 or lit[1] < top - 1 or lit[2] > right + 1 or lit[3] > bottom + 1:
        raise Failure("%s: pixels are lit at %s, outside the message at %s" % (what, lit, box))


ENDED = "ZARNO has ended. Press a key, click or tap to play again."


def ended_page_problems(page, what):
    """The page the game leaves when it has ended: black but for the words
    that say so and how to play again, and no controls."""
    message = page.evaluate(MESSAGE)
    if (message or {}).get("text") != ENDED:
        raise Failure("%s the page says %r, not %r" % (what, message, ENDED))
    if page.evaluate(SHOWN_CONTROLS):
        raise Failure("%s %d controls are still shown" % (what, page.evaluate(SHOWN_CONTROLS)))
    lit_inside_only(page, message["box"], what)


def test_favicons(args):
    """The page links icons of 16, 32, 64 and 192 pixels, each the size its
    link says; those of 16 and 32 are drawn for their size: every pixel one
    of the game's colours (a scaled-down picture blurs into others), and
    not the larger picture's pixels picked out."""
    with Browser() as browser:
        page = browser.page(args.cells)
        page.open(args.url)
        links = page.evaluate("Array.from(document.querySelectorAll('link[rel=icon]')).map((l) =>"
                              " [l.getAttribute('sizes'), l.href])")
        sizes = sorted(int(size.split("x")[0]) for size, _ in links)
        if sizes != [16, 32, 64, 192]:
            raise Failure("the page links icons of %s pixels" % sizes)
        images = {}
        for size, href in links:
            data = page.evaluate("fetch(%r).then((r) => r.ok ? r.arrayBuffer() : null).then((b) => b &&"
                                 " Array.from(new Uint8Array(b)))" % href, wait=True)
            if data is None:
                raise Failure("%s is not served" % href)
            image = Image.open(io.BytesIO(bytes(data))).convert("RGB")
            if "%dx%d" % image.size != size:
                raise Failure("%s is %dx%d, linked as %s" % (href, image.size[0], image.size[1], size))
            images[image.size[0]] = image
        for side in (16, 32):
            colours = set(images[side].getdata())
            foreign = colours - set(read_palette())
            if foreign or len(colours) < 3:
                raise Failure("the %d-pixel icon has the colours %s, of which %s are none of the game's" % (
                    side, sorted(colours), sorted(foreign)))
            step = 64 // side
            picked = images[64].crop((0, 0, 64, 64)).resize((side, side), Image.NEAREST, reducing_gap=None)
            if all(images[side].getpixel((x, y)) == images[64].getpixel((x * step, y * step))
                   for x in range(side) for y in range(side)) or images[side].tobytes() == picked.tobytes():
                raise Failure("the %d-pixel icon is the 64-pixel one's pixels picked out" % side)
        print("icons linked: %s" % ", ".join("%s %s" % (size, os.path.basename(href)) for size, href in links))


def test_loading_shows(args):
    """While the program comes in (index.wasm held back 3 s) the page says
    it is loading, in place of a black page; then the title, exact, and the
    words gone."""
    with Server(args.site) as server, Browser() as browser:
        server.delays["index.wasm"] = 3
        page = browser.page(args.cells)
        page.call("Page.navigate", url=server.url)
        message = wait_for("the page to say it is loading", lambda: page.settled(MESSAGE), args.timeout)
        if not message["text"].startswith("Loading") or page.evaluate("!!(window.zarnoFirstPicture)"):
            raise Failure("while it loads the page says %r" % message)
        lit_inside_only(page, message["box"], "while it loads")
        wait_for("the first picture", lambda: page.settled("!!(window.zarnoFirstPicture)"),
                 args.timeout)
        page.wait_for_screen("the title screen", title_screen_problems)
        if page.evaluate(MESSAGE) is not None:
            raise Failure("with the title up the page still says %r" % page.evaluate(MESSAGE))
        print("said %r while index.wasm was on its way" % message["text"])


def damaged(site, name):
    """index.wasm with its every 97th byte changed."""
    path = os.path.join(site, name)
    with open(path, "rb") as f:
        data = bytearray(f.read())
    for i in range(8, len(data), 97):
        data[i] ^= 0x5a
    with open(path, "wb") as f:
        f.write(bytes(data))


# How the game can fail to start: the browser's or the site's fault, and how
# many times the page loads before it says so: a site's fault is given one
# more load from the network, which nothing can do for a browser's.
CANNOT_START = [
    ("a browser without WebAssembly", lambda site: None, "delete window.WebAssembly;", 1),
    ("a damaged index.wasm", lambda site: damaged(site, "index.wasm"), "", 2),
    ("index.js missing", lambda site: os.unlink(os.path.join(site, "index.js")), "", 2),
]


def test_cannot_run(args):
    """Where WebAssembly is missing, index.wasm is damaged or index.js is
    missing, a touch phone's page says in a plain sentence that the game
    cannot run in this browser, with no picture and no controls, and goes
    on saying it (no reload after the one that tries the network again)."""
    for how, spoil, script, loads in CANNOT_START:
        with site_copy(args.site) as site:
            spoil(site)
            with Server(site) as server, Browser() as browser:
                page = browser.page(args.cells)
                page.resize(390, 844, 3, mobile=True)
                page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
                page.before_load("sessionStorage.setItem('loads', 1 + +sessionStorage.getItem('loads'));" + script)
                page.call("Page.navigate", url=server.url)
                said = wait_for("%s: the page to say the game cannot run" % how, lambda: (page.settled(MESSAGE) or {})
                                .get("text") == CANNOT_RUN or None, args.timeout)
                time.sleep(1.5)
                message = page.evaluate(MESSAGE)
                if not said or (message or {}).get("text") != CANNOT_RUN:
                    raise Failure("%s: a moment later the page says %r" % (how, message))
                if page.evaluate(SHOWN_CONTROLS) or page.evaluate("sessionStorage.getItem('loads')") != str(loads):
                    raise Failure("%s: %d controls shown, loaded %s times" % (
                        how, page.evaluate(SHOWN_CONTROLS), page.evaluate("sessionStorage.getItem('loads')")))
                lit_inside_only(page, message["box"], how)
                page.pump()
                print("%s: %r; console: %s" % (how, message["text"], [t for k, t in page.console if k == "error"]))


def words(text):
    """The words of a text as a screen reader's check compares them: lower
    case, split at everything that is no letter or digit."""
    return [w for w in re.split(r"[^0-9a-z]+", text.lower()) if w]


def test_names(args):
    """What a screen reader reads, as the browser computes it: the canvas
    is named; each control's visible words are its name's words, in order
    (Escape shows ESCAPE and is named "Escape"); the page has its title and
    a description, the manifest's own."""
    with Browser() as browser:
        page = browser.page(args.cells)
        page.resize(390, 844, 3, mobile=True)
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        page.open(args.url)
        page.call("DOM.getDocument")
        page.call("Accessibility.enable")

        def accessible(selector):
            node = page.call("DOM.querySelector", nodeId=page.call("DOM.getDocument")["root"]["nodeId"],
                             selector=selector)["nodeId"]
            ax = page.call("Accessibility.getPartialAXTree", nodeId=node, fetchRelatives=False)["nodes"][0]
            return ax["role"]["value"], ax.get("name", {}).get("value", "")
        role, name = accessible("canvas")
        if role != "image" or not name.strip():
            raise Failure("the canvas is a %r named %r" % (role, name))
        names = {}
        for label in ("Left", "Right", "Up", "Down", "Space", "Escape", "Y", "N"):
            selector = 'button[aria-label="%s"]' % label
            role, name = accessible(selector)
            visible = page.evaluate("document.querySelector('%s').innerText" % selector.replace("'", "\\'"))
            seen, named = words(visible), words(name)
            if role != "button" or name != label:
                raise Failure("the control %s is a %r named %r" % (label, role, name))
            if seen and not any(named[i:i + len(seen)] == seen for i in range(len(named) - len(seen) + 1)):
                raise Failure("the control named %r shows %r" % (name, visible))
            names[name] = visible
        described = page.evaluate("[document.title, Array.from(document.querySelectorAll('meta[name=description]'))"
                                  ".map((m) => m.content)]")
        manifest = page.evaluate("fetch('manifest.json').then((r) => r.json()).then((m) => m.description)", wait=True)
        if described != ["ZARNO", [manifest]] or not manifest:
            raise Failure("the page's title and descriptions are %s, the manifest's description %r" % (
                described, manifest))
        print("canvas %r; controls %s" % (accessible("canvas")[1], names))
