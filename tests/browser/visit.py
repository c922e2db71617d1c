"""What the browser tests do again and again: open the page, start a game,
read the stored best, and know where the picture goes."""

from page import Failure  # noqa: F401 (first: it finds the window tests' modules)
from run_window_test import start_game  # noqa: F401 (a page takes the keys as a window does)

STORED = "localStorage.getItem('zarno/hiscore.txt')"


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
