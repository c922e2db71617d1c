#!/usr/bin/env python3
"""The real zarnow in a real window under Xvfb.

    run_window_test.py --game build/zarnow --cells build/zarno_screen_cells TEST

TEST is one of the functions named test_* below. Exit code 0 when it
passes; on failure the reason, with the last decoded screen, goes to stderr.
"""

import argparse
import sys

from xsession import Failure, Game, Xvfb

WHITE, LIGHT_BLUE = "F", "9"
BANNER = "ZARNO"
BANNER_COLUMNS = [(4, 8), (11, 15), (18, 22), (25, 29), (32, 36)]


def title_screen_problems(screen, score=0, high_score=1000):
    """What keeps this screen from being the title screen, cell by cell:
    the whole screen white on light blue, the score row, the banner rows
    9-13 (each letter of ZARNO drawn with itself in its own 5 columns), the
    prompt on row 23, the credit line on row 29 ending in column 39."""
    problems = []
    if screen.unmatched:
        problems.append("%d cells are no glyph" % screen.unmatched)
    expected = {
        2: (2, "Score  %08d" % score),
        23: (13, "press space key"),
    }
    expected_hi = (21, " Hi-Score  %08d" % high_score)
    for row in range(1, 31):
        line = screen.rows[row - 1]
        foregrounds, backgrounds = screen.foregrounds[row - 1], screen.backgrounds[row - 1]
        if backgrounds != LIGHT_BLUE * 40:
            problems.append("row %d background %s" % (row, backgrounds))
        for column, character in enumerate(line, start=1):
            if character != " " and foregrounds[column - 1] != WHITE:
                problems.append("row %d column %d %r in colour %s" % (row, column, character,
                                                                   foregrounds[column - 1]))
                break
        want = [" "] * 40
        if row in expected:
            start, text = expected[row]
            want[start - 1:start - 1 + len(text)] = text
        if row == 2:
            start, text = expected_hi
            want[start - 1:start - 1 + len(text)] = text
        if 9 <= row <= 13:
            for letter, (first, last) in zip(BANNER, BANNER_COLUMNS):
                part = line[first - 1:last]
                if set(part) - {letter, " "}:
                    problems.append("banner row %d columns %d-%d hold %r" % (row, first, last, part))
                want[first - 1:last] = part
        if row == 29:
            credit = line[:39]
            if not credit.strip():
                problems.append("row 29 has no credit line")
            elif credit[0] == " " and credit[38] == " ":
                problems.append("credit line %r does not end in column 39" % credit)
            want[:39] = credit
        if line != "".join(want):
            problems.append("row %d reads %r" % (row, line))
    for letter, (first, last) in zip(BANNER, BANNER_COLUMNS):
        if not any(letter in screen.text(row, first, last - first + 1) for row in range(9, 14)):
            problems.append("banner letter %s missing" % letter)
    return problems


def test_title_and_escape(args):
    with Xvfb() as x, Game(x, args.game, args.cells, timeout=args.timeout) as game:
        window = game.wait_for_window()
        if game.title() != "zarnow":
            raise Failure("window title %r, not 'zarnow'" % game.title())
        size = game.client_size()
        if size != (320, 240):
            raise Failure("client area %dx%d, not 320x240" % size)
        screen = game.wait_for_screen("the title screen", title_screen_problems)
        if (screen.factor, screen.left, screen.top) != (1, 0, 0):
            raise Failure("picture at factor %d, %d,%d in a 320x240 window" % (screen.factor, screen.left,
                                                                                screen.top))
        print("window %s: title screen shown" % window)
        game.key("Escape")
        code = game.wait_for_exit()
        if code != 0:
            raise Failure("exit code %d after Escape on the title screen" % code)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--cells", required=True)
    parser.add_argument("--timeout", type=float, default=30, help="seconds any one wait may take")
    parser.add_argument("test")
    args = parser.parse_args()
    test = globals().get("test_" + args.test)
    if test is None:
        parser.error("no test named %s" % args.test)
    try:
        test(args)
    except Failure as failure:
        print("FAIL %s: %s" % (args.test, failure), file=sys.stderr)
        return 1
    print("PASS %s" % args.test)
    return 0


if __name__ == "__main__":
    sys.exit(main())
