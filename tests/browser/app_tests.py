"""The page as a player keeps it: a new deal at every visit, the pointer
hidden, play by touch on a phone and with a gamepad, sharp at every pixel
ratio, installable, playable offline (its updates are update_tests.py's),
and no best lost when the tab is closed. Each test_* here is run by
run_browser_test.py."""

import math
import shutil
import tempfile
import time

from page import Browser, Failure, PageControls, Server, Touch, wait_for
from play_screen import Player, delivery_plan, items_of, time_left
from run_window_test import (deliver_a_within_six_games, instructions_problems, quit_box_problems, quit_game,
                             title_screen_problems, wait_for_stage_one)
from visit import letterbox, opened, put_stored, start_game, stored
from page_messages import ended_page_problems

CLOCK = "(performance.timeOrigin + performance.now()) / 1000"  # the page's clock, as the game reads it
LABELS = ["Left", "Right", "Up", "Down", "Space", "Escape", "Y", "N"]


def test_visits_deal_anew(args):
    """The page's clock, which seeds the game, starts from another origin at
    every visit: visits started in different seconds deal different stages
    (where every visit used to deal the same one). A game started half a
    second after the page loaded shows 069 in its first second, as any stage
    set up with 70 seconds does (it showed 070): one second less for each
    whole second of the clock between the start and the look."""
    deals = []
    with Browser() as browser:
        page = browser.page(args.cells)
        player = Player(page, args.timeout)
        for visit in range(3):
            if visit:
                time.sleep(1.1)  # another second of the clock
                page.reload()
            else:
                page.open(args.url)
            wait_for("half a second after the load", lambda: page.evaluate("performance.now()") >= 500, args.timeout)
            started = page.evaluate(CLOCK)
            page.key("space", "Return")  # the title, then the instructions
            screen, hoist = wait_for_stage_one(player)
            seconds = math.floor(page.evaluate(CLOCK)) - math.floor(started)
            if not 69 - seconds <= time_left(screen) <= 69:
                raise Failure("visit %d: stage 1 shows %s within %d whole seconds of its start, not 069" % (
                    visit + 1, time_left(screen), seconds))
            deals.append(sorted(items_of(screen, hoist).items()))
        if len({str(d) for d in deals}) != len(deals):
            raise Failure("visits in different seconds dealt the same stage: %s" % deals)
        print("%d visits, %d different deals" % (len(deals), len(deals)))


def test_pointer_hidden(args):
    """The pointer is hidden over the page while the game runs, and shown
    again on the black page left when the game has ended."""
    with Browser() as browser:
        page = opened(args, browser)
        page.wait_for_screen("the title screen", title_screen_problems)
        where = ("[getComputedStyle(Module.canvas).cursor, getComputedStyle(document.body).cursor,"
                 " getComputedStyle(document.elementFromPoint(5, 5)).cursor]")
        if page.evaluate(where) != ["none"] * 3:
            raise Failure("the pointer over the canvas, the page and its corner is %s" % page.evaluate(where))
        page.key("Escape")
        wait_for("the program to end", lambda: page.evaluate("!!Module.zarnoEnded"), args.timeout)
        if page.evaluate(where) != ["auto"] * 3:
            raise Failure("after the end the pointer is %s" % page.evaluate(where))


def settled(what, check, timeout):
    """check() once it stops failing; its last failure after the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            return check()
        except Failure as failure:
            if time.monotonic() >= deadline:
                raise Failure("%s: %s" % (what, failure)) from None
        time.sleep(0.1)


# --- Touch --------------------------------------------------------------------------------------------

def touch_layout(page):
    """Checks where the page put the picture and the controls; returns the
    picture's place (factor, left, top) in device pixels."""
    got = page.evaluate("""(function() {
        const r = (e) => { const b = e.getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom]; };
        const c = Module.canvas.getBoundingClientRect();
        return {ratio: devicePixelRatio, page: [innerWidth, innerHeight],
                scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
                canvas: [c.left, c.top, c.right, c.bottom], area: r(document.getElementById("area")),
                buttons: Array.from(document.querySelectorAll("button")).map((b) =>
                    [b.getAttribute("aria-label"), r(b), getComputedStyle(b).visibility]),
                style: [getComputedStyle(document.body).touchAction, getComputedStyle(document.body).userSelect],
                menu: Module.canvas.dispatchEvent(new MouseEvent("contextmenu", {bubbles: true, cancelable: true}))};
    })()""")
    ratio = got["ratio"]
    if got["scroll"] != got["page"]:
        raise Failure("the page scrolls to %s in %s" % (got["scroll"], got["page"]))
    if got["style"] != ["none", "none"]:
        raise Failure("the page's touch action and text selection are %s" % got["style"])
    if got["menu"]:
        raise Failure("a long press on the picture would show the browser's menu")
    labels = sorted(label for label, _, _ in got["buttons"])
    if labels != sorted(LABELS):
        raise Failure("the touch controls are %s, not %s" % (labels, LABELS))
    canvas = [round(v * ratio) for v in got["canvas"]]
    area = [round(v * ratio) for v in got["area"]]
    for label, box, visibility in got["buttons"]:
        b = [round(v * ratio) for v in box]
        if visibility != "visible" or b[2] - b[0] < 40 * ratio or b[3] - b[1] < 40 * ratio:
            raise Failure("the control %s is %s, %s" % (label, visibility, box))
        if b[0] < canvas[2] and canvas[0] < b[2] and b[1] < canvas[3] and canvas[1] < b[3]:
            raise Failure("the control %s at %s lies over the picture at %s" % (label, box, got["canvas"]))
        if not (0 <= b[0] and b[2] <= got["page"][0] * ratio and 0 <= b[1] and b[3] <= got["page"][1] * ratio):
            raise Failure("the control %s at %s is off the page" % (label, box))
    box = letterbox(area[2] - area[0], area[3] - area[1])
    want = [area[0] + box[1], area[1] + box[2], area[0] + box[1] + 320 * box[0], area[1] + box[2] + 240 * box[0]]
    if canvas != want:
        raise Failure("the picture is at %s in device pixels, not %s (factor %d in the area %s)" % (
            canvas, want, box[0], area))
    return box[0], want[0], want[1], got


def touch_deliver(touch, player):
    """Stage 1 played to a delivered A by touch alone, as deliver_a plays it
    by keys, with two fingers at once where it picks A up: Down held by one
    while the other taps Space."""
    plan = delivery_plan(player)
    if plan is None:
        return False
    r, c, bed = plan
    player.hold("Right", "the hoist to travel right", lambda s, h: h.column >= c - 1)
    player.tap_to(column=c)
    touch.down("Down")
    try:
        player.wait("the hoist to come down to A", lambda s, h: h.row >= r)
        player.steady()  # the hoist rests on A, Down still held
        touch.key("space")  # a second finger
        player.wait("the hoist to take A with Down still held", lambda s, h: h.carrying)
    finally:
        touch.up("Down")
    player.hold("Up", "the hoist to lift A to the top", lambda s, h: h.row == 6)
    player.tap_to(column=bed)
    player.hold("Down", "A onto the truck", lambda s, h: not h.carrying)
    player.wait("the truck to carry A off for 10 points", lambda s, h: s.text(2, 1, 16) == " Score  00000010")
    return True


class LoadsWatched:
    """The game's screenshots, failing once the page has been loaded again."""

    def __init__(self, game, page):
        self.game, self.page = game, page

    def __getattr__(self, name):
        return getattr(self.game, name)

    def screenshot(self):
        if self.page.evaluate("sessionStorage.getItem('loads')") != "1":
            raise Failure("the page was loaded again under the player's fingers")
        return self.game.screenshot()


def touch_play(args, width, height):
    """A phone of this size in CSS pixels, pixel ratio 3, touch alone: the
    controls beside the picture, a game started, the hoist steered by a
    finger sliding from one arrow to the next, A delivered, Escape and Y
    back to the title. Not one key event reaches the page."""
    with Browser() as browser:
        page = browser.page(args.cells)
        page.resize(width, height, 3, mobile=True)
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        page.before_load("window.zarnoKeyEvents = 0; for (const kind of ['keydown', 'keyup', 'keypress'])"
                         " window.addEventListener(kind, () => ++window.zarnoKeyEvents, true);"
                         " sessionStorage.setItem('loads', 1 + +sessionStorage.getItem('loads'));")
        page.open(args.url)
        factor, left, top, got = settled("the touch layout", lambda: touch_layout(page), args.timeout)
        # Screenshots of the picture alone: the title in the device's pixels,
        # exact and sharp; then, to keep up with play, at one pixel a pixel of
        # the picture (which a picture not scaled by a whole factor fails too).
        ratio = got["ratio"]
        page.at = (factor, 0, 0)
        page.clip = {"x": left / ratio, "y": top / ratio, "width": 320 * factor / ratio,
                     "height": 240 * factor / ratio}
        page.wait_for_screen("the title screen beside the controls", title_screen_problems)
        page.at, page.clip_scale = (1, 0, 0), 1 / factor
        touch = Touch(page)
        player = Player(LoadsWatched(touch, page), args.timeout)
        for attempt in range(6):
            start_game(touch, first=attempt == 0)
            wait_for_stage_one(player)
            if attempt == 0:  # a finger on Right slides onto Left
                touch.down("Right")
                _, went = player.wait("the hoist to travel right under the finger", lambda s, h: h.column >= 9)
                touch.slide("Right", "Left")
                player.wait("the hoist to turn back as the finger slid to Left", lambda s, h: h.column <= 7)
                touch.up("Left")
            if touch_deliver(touch, player):
                break
            quit_game(touch)
        else:
            raise Failure("in six games no free way led from A to the truck")
        quit_game(touch, score=10, high_score=1000)
        if page.evaluate("window.zarnoKeyEvents") != 0:
            raise Failure("%d key events reached the page" % page.evaluate("window.zarnoKeyEvents"))
        # Escape on the title ends the game: the controls go, and the page
        # says so; a touch on it starts the game again.
        touch.key("Escape")
        wait_for("the program to end", lambda: page.evaluate("!!Module.zarnoEnded"), args.timeout)
        ended_page_problems(page, "after Escape on the title")
        time.sleep(0.6)
        page.evaluate("window.zarnoBeforeReload = true")
        touch.tap(width / 2, height / 2)
        wait_for("the page to start again", lambda: page.settled(
            "!window.zarnoBeforeReload && !!window.zarnoFirstPicture"), args.timeout)
        print("%dx%d: picture at factor %d, %d,%d; A delivered by touch in game %d" % (
            width, height, factor, left, top, attempt + 1))


def test_touch_portrait(args):
    touch_play(args, 390, 844)


def test_touch_landscape(args):
    touch_play(args, 844, 390)


def test_no_touch_no_controls(args):
    """A page without touch shows no controls: the picture has the page."""
    with Browser() as browser:
        page = opened(args, browser)
        page.wait_for_screen("the title screen", title_screen_problems)
        shown = page.evaluate("Array.from(document.querySelectorAll('button')).filter((b) =>"
                              " b.getBoundingClientRect().width > 0).length")
        if shown:
            raise Failure("%d controls are shown on a page without touch" % shown)


# --- Pixel ratios -------------------------------------------------------------------------------------

def test_pixel_ratios(args):
    """At pixel ratios 1, 1.25, 1.5, 2 and 3 (emulated, and one browser
    started at a ratio of 1.5 as a screen sets it), the picture is an exact
    whole factor of device pixels: every cell reads back as its glyph."""
    cases = [(1280, 720, r) for r in (1, 1.25, 1.5, 2, 3)] + [(844, 390, 3), (390, 844, 3), (1000, 700, 1.25)]
    with Browser() as browser:
        page = opened(args, browser)
        for width, height, ratio in cases:
            page.resize(width, height, ratio)
            want = letterbox(round(width * ratio), round(height * ratio))
            page.wait_for_screen("the title at factor %d, %d,%d, ratio %g in %dx%d" % (want + (ratio, width, height)),
                                 lambda s: ([] if (s.factor, s.left, s.top) == want else [
                                     "placed at %d, %d,%d" % (s.factor, s.left, s.top)]) + title_screen_problems(s))
            print("%dx%d at %g: factor %d at %d,%d" % ((width, height, ratio) + want))
    with Browser(flags=["--force-device-scale-factor=1.5"]) as browser:
        page = browser.page(args.cells)
        page.resize(1280, 720, 0)
        page.open(args.url)
        want = letterbox(1920, 1080)
        page.wait_for_screen("the title at factor 4 at a screen's ratio of 1.5",
                             lambda s: ([] if (s.factor, s.left, s.top) == want else [
                                 "placed at %d, %d,%d" % (s.factor, s.left, s.top)]) + title_screen_problems(s))


# --- Installed, offline, updated ----------------------------------------------------------------------

# The caches of the page's versions (beside them the worker keeps its note of which page runs which).
VERSIONS = "caches.keys().then((names) => names.filter((n) => /^zarno-[0-9a-f]{16}$/.test(n)))"
KEPT = ("navigator.serviceWorker.ready.then((r) => !!r.active && !!navigator.serviceWorker.controller)"
        ".then((on) => on ? %s : [])" % VERSIONS)


def wait_until_kept(page, timeout):
    """Waits until the page's worker controls it and has its files; returns the cache's name."""
    def kept():
        try:
            return page.evaluate(KEPT, wait=True)
        except Failure:  # asked while a new document came in
            return None
    names = wait_for("the page's files kept by its worker", kept, timeout)
    if len(names) != 1:
        raise Failure("the worker keeps the caches %s" % names)
    return names[0]


def test_installable(args):
    """The manifest is found, with its icons, and Chromium has no reason
    not to install the page."""
    with Browser() as browser:
        page = opened(args, browser)
        wait_until_kept(page, args.timeout)
        manifest = page.call("Page.getAppManifest")
        if not manifest.get("url", "").endswith("/manifest.json") or manifest.get("errors"):
            raise Failure("the manifest: %s" % manifest)
        errors = page.call("Page.getInstallabilityErrors")["installabilityErrors"]
        if errors:
            raise Failure("Chromium will not install the page: %s" % errors)
        for icon in ("icon-192.png", "icon-512.png", "icon-maskable-512.png"):
            size = page.evaluate("fetch('%s').then((r) => r.ok ? r.blob() : null).then((b) => b &&"
                                 " createImageBitmap(b)).then((i) => i && [i.width, i.height])" % icon, wait=True)
            if size != [int(icon.split("-")[-1][:-4])] * 2:
                raise Failure("%s is %s" % (icon, size))


def test_offline(args):
    """After one visit the page plays without the network: with the server
    gone, a reload and a new browser on the same profile show the title
    exactly, and a game starts."""
    profile = tempfile.mkdtemp(prefix="zarno-profile-")
    try:
        with Server(args.site) as server:
            with Browser(profile=profile) as browser:
                page = browser.page(args.cells)
                page.open(server.url)
                wait_until_kept(page, args.timeout)
                server.__exit__()  # no site any more: the network is gone
                page.reload(ignore_cache=False)
                page.wait_for_screen("the title screen, reloaded offline", title_screen_problems)
            with Browser(profile=profile) as browser:
                page = browser.page(args.cells)
                page.open(server.url)
                page.wait_for_screen("the title screen in a new browser offline", title_screen_problems)
                start_game(page, first=True)
                wait_for_stage_one(Player(page, args.timeout))
                for name in ("./", "index.html", "index.js", "index.wasm", "manifest.json", "icon-192.png"):
                    if page.evaluate("fetch('%s', {cache: 'no-store'}).then((r) => r.ok, () => 'no network')" % name,
                                     wait=True) is not True:
                        raise Failure("offline, the site's %s is not served" % name)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


# --- Leaving ------------------------------------------------------------------------------------------

NEW_BEST = b"hi-score\r\n 10\r\n"


def new_best_in_play(args, page):
    """With a stored best of 0, A delivered: the best in memory is 10 and
    the game goes on, nothing saved yet."""
    put_stored(page, "hi-score\r\n 0\r\n")
    page.reload()
    page.wait_for_screen("the title with the best score 0", lambda s: title_screen_problems(s, high_score=0))
    player = Player(page, args.timeout)
    deliver_a_within_six_games(page, player)
    player.wait("the new best", lambda s, h: s.text(2, 1, 40) == " Score  00000010     Hi-Score  00000010 ")
    time.sleep(0.5)
    if stored(page) != b"hi-score\r\n 0\r\n":
        raise Failure("the best was stored in play already: %r" % stored(page))


def test_best_kept_on_reload(args):
    """A new best, then a reload in the middle of the game: the new best is
    stored, byte for byte as the save writes it, and on the title."""
    with Browser() as browser:
        page = opened(args, browser)
        new_best_in_play(args, page)
        page.reload()
        page.wait_for_screen("the title with the new best", lambda s: title_screen_problems(s, high_score=10))
        if stored(page) != NEW_BEST:
            raise Failure("after the reload the browser keeps %r" % stored(page))


def test_best_kept_on_closing(args):
    """A new best, then the tab closed while another keeps the browser
    open: the page opened again shows the new best."""
    with Browser() as browser:
        page = opened(args, browser)
        new_best_in_play(args, page)
        other = page.call("Target.createTarget", url="about:blank")["targetId"]
        tab = page.call("Target.getTargetInfo")["targetInfo"]["targetId"]
        page.call("Target.closeTarget", targetId=tab)
        page.close()
        again = browser.page(args.cells)
        if again.call("Target.getTargetInfo")["targetInfo"]["targetId"] != other:
            raise Failure("the page closed is still open")
        again.open(args.url)
        again.wait_for_screen("the title with the new best", lambda s: title_screen_problems(s, high_score=10))
        if stored(again) != NEW_BEST:
            raise Failure("after the tab was closed the browser keeps %r" % stored(again))


# --- Gamepads -----------------------------------------------------------------------------------------

# Two gamepads the test holds in its hands, handed to the page's own code
# in place of the browser's: one of the standard mapping, and one without it
# whose south button is down from the start (were it read, a space typed on
# the title would start a game).
GAMEPADS = """(function() {
    const pad = (index, mapping) => ({id: "test pad " + index, index: index, connected: true, mapping: mapping,
        timestamp: 0, axes: [0, 0, 0, 0],
        buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))});
    window.zarnoPads = [pad(0, "standard"), pad(1, "")];
    window.zarnoPads[1].buttons[0].pressed = true;
    Object.defineProperty(Navigator.prototype, "getGamepads", {configurable: true,
        value: function() { return [window.zarnoPads[0], window.zarnoPads[1], null, null]; }});
})();"""


class Gamepad(PageControls):
    """The standard gamepad's buttons and stick, with the keys' names of Page
    (so a Player steers by gamepad): each name is the button the game's
    controller table gives that key."""

    BUTTONS = {"space": 0, "Return": 0, "Escape": 1, "y": 3, "Y": 3, "start": 9, "Up": 12, "Down": 13, "Left": 14,
               "Right": 15}

    def __init__(self, page):
        self.page = page

    def button(self, name, down):
        self.page.evaluate("window.zarnoPads[0].buttons[%d].pressed = %s, 0" % (self.BUTTONS[name],
                                                                                 "true" if down else "false"))

    def stick(self, x, y):
        self.page.evaluate("window.zarnoPads[0].axes[0] = %g, window.zarnoPads[0].axes[1] = %g, 0" % (x, y))

    def key(self, *names, modifiers=0):
        for name in names:
            self.button(name, True)
            time.sleep(0.1)  # the page looks at its gamepads every 25 ms
            self.button(name, False)
            time.sleep(0.1)

    def key_down(self, *names, modifiers=0, repeat=False):
        for name in names:
            self.button(name, True)

    def key_up(self, *names, modifiers=0):
        for name in names:
            self.button(name, False)


def test_gamepad(args):
    """A gamepad with the standard mapping plays through the page's own
    code, by the desktop's controller table: Start and then A past the title
    and the instructions, the d-pad and the stick steer the hoist, B opens
    the quit box and answers no, Y leaves the game. A gamepad without the
    standard mapping is ignored, with one line on the console."""
    with Browser() as browser:
        page = browser.page(args.cells)
        page.before_load(GAMEPADS)
        page.open(args.url)
        page.wait_for_screen("the title screen", title_screen_problems)
        time.sleep(0.5)
        page.wait_for_screen("the title still, the other gamepad's button not read", title_screen_problems)
        pad = Gamepad(page)
        player = Player(pad, args.timeout)
        pad.key("start")
        page.wait_for_screen("the instructions screen", instructions_problems)
        pad.key("space")
        wait_for_stage_one(player)
        player.hold("Right", "the hoist to travel right on the d-pad", lambda s, h: h.column >= 9)
        pad.stick(-0.9, 0.1)
        try:
            player.wait("the hoist to travel left on the stick", lambda s, h: h.column <= 6)
        finally:
            pad.stick(0, 0)
        pad.key("Escape")
        box = page.wait_for_screen("the quit box", quit_box_problems)
        pad.key("Escape")
        page.wait_for_screen("the quit box gone after B", lambda s: ["still up"] if not quit_box_problems(s)
                             else [])
        quit_game(pad)
        page.pump()
        said = [text for kind, text in page.console if "standard mapping" in text]
        if len(said) != 1 or "test pad 1" not in said[0]:
            raise Failure("the console said %s, not one line about the other gamepad" % page.console)
        print("time %s in the quit box; console: %s" % (time_left(box), said[0]))
