"""What the browser tests do again and again: open the page, start a game,
read the stored best, and play stage 1 to a delivered A."""

from page import Failure  # noqa: F401 (first: it finds the window tests' modules)
from play_screen import hoist_of, items_of
from run_window_test import instructions_problems

STORED = "localStorage.getItem('zarno/hiscore.txt')"


def start_game(page, first):
    page.key("space")
    if first:
        page.wait_for_screen("the instructions screen", instructions_problems)
        page.key("Return")


def stored(page):
    """hiscore.txt as the browser keeps it, as bytes, or None."""
    text = page.evaluate(STORED)
    return None if text is None else text.encode("latin-1")


def opened(args, browser, size=None):
    page = browser.page(args.cells, size)
    page.open(args.url)
    return page


def letterbox(width, height):
    """Where the page must put the picture: the largest whole factor, centred."""
    factor = max(1, min(width // 320, height // 240))
    return factor, (width - 320 * factor) // 2, (height - 240 * factor) // 2


def free_path(items, column, bottom):
    """Whether the hoist can come down the column from the top to row
    bottom: nothing in the way of its claws, nor of its centre above it."""
    cells = {(row, c) for row in range(7, bottom + 1) for c in (column - 1, column + 1)}
    cells |= {(row, column) for row in range(7, bottom)}
    return not cells & set(items)


def deliver_a(page, player):
    """Plays stage 1 to a score: A taken, lifted to the top, carried over the
    waiting truck's bed and lowered onto it; the truck carries it off for 10
    points. False when this game's field leaves no free way to do it."""
    halted, truck, _ = player.wait_for_truck_halt()
    hoist = hoist_of(halted)
    items = items_of(halted, hoist)
    (r, c), = [place for place, (char, _) in items.items() if char == "A"]
    others = {place: item for place, item in items.items() if place != (r, c)}
    beds = [b for b in (truck.column + 1, truck.column + 2) if 6 <= b <= 34 and free_path(others, b, 24)]
    if not free_path(items, c, r) or not beds:
        return False
    player.hold("Right", "the hoist to travel right", lambda s, h: h.column >= c - 1)
    player.tap_to(column=c)
    player.hold("Down", "the hoist to come down to A", lambda s, h: h.row >= r)
    player.tap("space", lambda b, h: h.carrying)
    player.hold("Up", "the hoist to lift A to the top", lambda s, h: h.row == 6)
    player.tap_to(column=beds[0])
    player.hold("Down", "A onto the truck", lambda s, h: not h.carrying)
    player.wait("the truck to carry A off for 10 points", lambda s, h: s.text(2, 1, 16) == " Score  00000010")
    return True
