"""The page on the phones and tablets players hold, upright and on their
side, at their own pixel ratios, with and without a notch: where the touch
controls go, how large they are, and the factor the picture is drawn at.
Each test_* here is run by run_browser_test.py."""

from page import Browser, Failure
from run_window_test import title_screen_problems
from app_tests import LABELS, settled

# Insets of the safe area, in CSS pixels (left, top, right, bottom), of a
# phone with a notch or island as a page that covers the whole screen has
# them: upright the notch at the top and the home bar at the bottom; on its
# side the notch at one end (both ends are kept clear) and the bar below.
NOTCH_390_UPRIGHT, NOTCH_390_SIDE = (0, 47, 0, 34), (47, 0, 47, 21)
NOTCH_430_UPRIGHT, NOTCH_430_SIDE = (0, 59, 0, 34), (59, 0, 59, 21)
NONE = (0, 0, 0, 0)

# width, height (CSS pixels), pixel ratio, safe-area insets; then the factor
# the picture must have (in device pixels: the largest whose picture leaves
# room for controls of 44 CSS pixels inside the safe area), and the side
# every control must have at least (48 wherever that fits beside that
# picture; at 568x320 only 44 does: 320 pixels of picture leave 248, and
# the pad and the keys need 236 at 44, 256 at 48).
SIZES = [
    # Phones upright: the controls under the picture.
    (320, 568, 2, NONE, 2, 48),        # iPhone SE (first), 5s
    (360, 640, 3, NONE, 3, 48),        # small Android phones
    (360, 800, 3, NONE, 3, 48),
    (375, 667, 2, NONE, 2, 48),        # iPhone SE (2nd, 3rd), 6, 7, 8
    (390, 844, 3, NONE, 3, 48),        # iPhone 12, 13, 14
    (412, 915, 2.625, NONE, 3, 48),    # Pixel 7
    (430, 932, 3, NONE, 4, 48),        # iPhone 14 Pro Max, 15 Plus
    (390, 844, 3, NOTCH_390_UPRIGHT, 3, 48),
    (430, 932, 3, NOTCH_430_UPRIGHT, 4, 48),
    # On their side: the pad left of the picture, the keys right of it.
    (568, 320, 2, NONE, 2, 44),
    (640, 360, 3, NONE, 3, 48),
    (667, 375, 2, NONE, 2, 48),
    (844, 390, 3, NONE, 4, 48),
    (915, 412, 2.625, NONE, 4, 48),
    (932, 430, 3, NONE, 5, 48),
    (844, 390, 3, NOTCH_390_SIDE, 4, 48),
    (932, 430, 3, NOTCH_430_SIDE, 5, 48),
    # Tablets: a 1024x768 one on its side has x5 with the controls under
    # the picture (x4 beside it).
    (768, 1024, 2, NONE, 4, 48),       # iPad, iPad mini
    (1024, 768, 2, NONE, 5, 48),
    (820, 1180, 2, NONE, 5, 48),       # iPad Air
    (1180, 820, 2, NONE, 5, 48),
]

LAYOUT = """(function() {
    const box = (e) => { const b = e.getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom]; };
    return {ratio: devicePixelRatio, page: [innerWidth, innerHeight], canvas: box(Module.canvas),
            scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
            buttons: Array.from(document.querySelectorAll("button")).map((b) =>
                [b.getAttribute("aria-label"), box(b), getComputedStyle(b).visibility])};
})()"""

EPSILON = 0.01  # CSS pixels: a box's edges as the browser computes them


def overlap(a, b):
    return a[0] < b[2] - EPSILON and b[0] < a[2] - EPSILON and a[1] < b[3] - EPSILON and b[1] < a[3] - EPSILON


def layout_problems(got, width, height, insets, factor, side):
    """What is wrong with the page's layout at one size; returns the
    picture's place in device pixels with the problems."""
    ratio = got["ratio"]
    safe = (insets[0], insets[1], width - insets[2], height - insets[3])
    problems = []
    if got["page"] != [width, height] or got["scroll"] != [width, height]:
        problems.append("the page is %s and scrolls to %s" % (got["page"], got["scroll"]))
    canvas = got["canvas"]
    device = [round(v * ratio) for v in canvas]
    got_factor = (device[2] - device[0]) / 320
    if got_factor != factor or device[3] - device[1] != 240 * factor:
        problems.append("the picture is %dx%d device pixels, not factor %d" % (
            device[2] - device[0], device[3] - device[1], factor))
    if canvas[3] - canvas[1] < min(width, height) / 2:
        problems.append("the picture is %.1f CSS pixels tall, less than half of %d" % (
            canvas[3] - canvas[1], min(width, height)))
    if not (safe[0] - EPSILON <= canvas[0] and canvas[2] <= safe[2] + EPSILON and safe[1] - EPSILON <= canvas[1]
            and canvas[3] <= safe[3] + EPSILON):
        problems.append("the picture at %s is outside the safe area %s" % (canvas, safe))
    labels = sorted(label for label, _, _ in got["buttons"])
    if labels != sorted(LABELS):
        problems.append("the controls are %s" % labels)
    boxes = []
    for label, box, visibility in got["buttons"]:
        w, h = box[2] - box[0], box[3] - box[1]
        if visibility != "visible" or w < side - EPSILON or h < side - EPSILON:
            problems.append("%s is %s, %.1fx%.1f (less than %d)" % (label, visibility, w, h, side))
        if not (safe[0] - EPSILON <= box[0] and box[2] <= safe[2] + EPSILON and safe[1] - EPSILON <= box[1]
                and box[3] <= safe[3] + EPSILON):
            problems.append("%s at %s is outside the safe area %s" % (label, box, safe))
        if overlap(box, canvas):
            problems.append("%s at %s lies over the picture at %s" % (label, box, canvas))
        problems += ["%s at %s lies over %s at %s" % (label, box, other, at) for other, at in boxes
                     if overlap(box, at)]
        boxes.append((label, box))
    return (factor, device[0], device[1]), problems


def test_touch_sizes(args):
    """On every phone and tablet of the table, upright and on its side, at
    its pixel ratio and with the insets of a notch: all eight controls
    wholly on the page and inside the safe area, at least 44x44 CSS pixels
    (48 where there is room), over neither the picture nor each other; the
    picture at the largest whole factor of device pixels that leaves that
    room, at least half the page's short side tall, and the title exact."""
    with Browser() as browser:
        page = browser.page(args.cells)
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        page.resize(*SIZES[0][:3], mobile=True)
        page.open(args.url)
        for width, height, ratio, insets, factor, side in SIZES:
            name = "%dx%d at %g%s" % (width, height, ratio, " with the insets %s" % (insets,) if any(insets) else "")
            page.call("Emulation.setSafeAreaInsetsOverride", insets=dict(zip(("left", "top", "right", "bottom"),
                                                                              insets)))
            page.resize(width, height, ratio, mobile=True)

            last = []

            def check():
                # Settled: the same as at the last look (just after a resize
                # the picture may show the last size's place a moment longer).
                got = page.evaluate(LAYOUT)
                place, problems = layout_problems(got, width, height, insets, factor, side)
                if problems:
                    raise Failure("; ".join(problems))
                if last != [got]:
                    last[:] = [got]
                    raise Failure("still moving")
                return place
            place = settled(name, check, args.timeout)
            page.at = place
            try:
                page.wait_for_screen("the title at factor %d" % factor, title_screen_problems)
            except Failure as failure:
                raise Failure("%s: %s" % (name, failure)) from None
            got = page.evaluate(LAYOUT)
            least = min(min(b[2] - b[0], b[3] - b[1]) for _, b, _ in got["buttons"])
            print("%s: factor %d at %d,%d; controls at least %g CSS px" % ((name,) + place + (least,)))
