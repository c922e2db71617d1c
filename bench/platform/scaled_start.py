#!/usr/bin/env python3
"""Exec to first picture of zarnow on a scaled desktop beside an unscaled
one, in the same run: on one Xvfb (1920x1080, no window manager) the runs
alternate between no setting (a 320x240 window) and Xft.dpi 192 (a 640x480
window, the factor read from the X resources and sized before the window
is shown), each timed from exec to the first look from outside that shows
the exact title screen where it settles (first_picture.py). Prints each
run, the medians and their ratio.

    python3 bench/platform/scaled_start.py [--build build/test-g++] [--runs 9]
"""

import argparse
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "window"))

from first_picture import ScreenLooker, first_picture_time  # noqa: E402
from run_window_test import title_screen_problems  # noqa: E402
from xsession import Game, Xvfb  # noqa: E402

WIDTH, HEIGHT = 1920, 1080
SETTINGS = {1: "", 2: "Xft.dpi: 192\n"}  # factor: the X resources that give it


def time_start(args, x, factor):
    """Seconds from exec to the exact title at factor, centred on the screen."""
    place = (factor, (WIDTH - 320 * factor) // 2, (HEIGHT - 240 * factor) // 2)
    x.run(["xrdb", "-remove"])
    if SETTINGS[factor]:
        x.set_resources(SETTINGS[factor])
    game = Game(x, os.path.join(args.build, "zarnow"), os.path.join(args.build, "zarno_screen_cells"),
                timeout=30)

    def start():
        game.__enter__()
        return game.started

    def settled():
        # The window is read on its own: the screen's decoder takes a
        # picture to fill the screen.
        if game.window is None:
            game.window = game.shown_window()
            if game.window is None:
                return False
        screen = game.screenshot()
        return screen is not None and not title_screen_problems(screen) and \
            (screen.factor, screen.left, screen.top) == (factor, 0, 0)
    try:
        seconds = first_picture_time(x, start, place, settled)
        game.wait_for_window()
        game.key("Escape")
        game.wait_for_exit()
        return seconds
    finally:
        game.__exit__(None, None, None)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/test-g++")
    parser.add_argument("--runs", type=int, default=9, help="starts at each factor")
    args = parser.parse_args()
    times = {factor: [] for factor in SETTINGS}
    with Xvfb(WIDTH, HEIGHT) as x:
        looker = ScreenLooker(x.display)
        looker.paint_black(WIDTH, HEIGHT)
        looker.close()
        for run in range(args.runs):
            for factor in SETTINGS:
                times[factor].append(time_start(args, x, factor))
                print("run %d factor %d: %.1f ms" % (run + 1, factor, times[factor][-1] * 1000))
    medians = {factor: statistics.median(t) for factor, t in times.items()}
    for factor, median in medians.items():
        print("factor %d: median %.1f ms (min %.1f, max %.1f) over %d starts" % (
            factor, median * 1000, min(times[factor]) * 1000, max(times[factor]) * 1000, args.runs))
    print("exec to first picture, factor 2 / factor 1: %.2f" % (medians[2] / medians[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
