#!/usr/bin/env python3
"""The Windows programs under Wine in Xvfb, played as a player plays them.

    run_wine_test.py --prefix build-win/wine-prefix --zip build-win/zarno-1.0-win64.zip \
        --cells build/zarno_screen_cells TEST

The same checks as the Linux window's tests (tests/window/run_window_test.py),
on the same decoded screenshots and real key events, with the programs of
the player's zip, unpacked afresh, run by Wine, each test in a Wine prefix
of its own (a copy of --prefix) on an X server of its own. --cells is the
Linux build's screenshot reader. Exit code
0 when the test passes; on failure the reason, with the last decoded screen,
goes to stderr.
"""

import argparse
import os
import shutil
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))

import run_window_test as linux  # noqa: E402
from play_screen import Player, hoist_of, items_of, read_truck, time_left  # noqa: E402
from wine_session import WineGame, WinePrefix  # noqa: E402
from xsession import Failure, Xvfb  # noqa: E402


def game_in(prefix):
    """Game(x, program, cells, ...) as the Linux tests call it, under Wine."""
    def make(x, program, cells_tool, **kwargs):
        return WineGame(x, program, cells_tool, prefix, **kwargs)
    return make


def test_title_and_escape(args):
    """zarnow.exe in an empty folder: a 320x240 window titled "zarnow" with
    the exact title screen at factor 1, hiscore.txt made with its 17 bytes;
    Escape ends it with exit code 0, the file as it was."""
    linux.test_title_and_escape(args)


def test_play_and_quit(args):
    """Space, the instructions, Return: stage 1 exact; held Right moves the
    hoist; Escape brings up the quit box, Y the title screen again, and
    Escape there ends the program with exit code 0."""
    with Xvfb() as x, linux.Game(x, args.game, args.cells, timeout=args.timeout) as game:
        game.wait_for_window()
        game.wait_for_screen("the title screen", linux.title_screen_problems)
        linux.start_game(game, first=True)
        player = Player(game, args.timeout)
        _, hoist = linux.wait_for_stage_one(player)
        start = hoist.column
        _, hoist = player.hold("Right", "the hoist three columns right", lambda s, h: h.column >= start + 3)
        if hoist.row != 6:
            raise Failure("travelling right took the hoist to %s" % (hoist,))
        linux.quit_game(game)
        linux.leave_from_title(game)
        if game.file("hiscore.txt") != linux.HIGH_SCORE_1000:
            raise Failure("hiscore.txt holds %r" % game.file("hiscore.txt"))
        print("stage 1, the hoist from column %d to %d, the quit box, the title, exit 0" % (start, hoist.column))


def free_way(items, column, first_row, last_row):
    """Whether the hoist's claws and head pass down `column` from first_row to last_row."""
    path = {(row, c) for row in range(first_row, last_row + 1) for c in (column - 1, column, column + 1)}
    return not path & set(items)


def deliverable_a(items):
    """Where the A lies, when the hoist can come down to it from the top
    with nothing in the way of its claws or head; None otherwise."""
    for (r, c), (char, _) in items.items():
        if char != "A" or c < 6:
            continue
        others = {spot: item for spot, item in items.items() if spot != (r, c)}
        if free_way(others, c, 7, r) and not {(r, c - 1), (r, c + 1)} & set(others):
            return r, c
    return None


def wait_for_stage_one_with_best(player, best):
    """Stage 1 as it starts, the score row showing `best` as the high score."""
    screen, hoist = player.wait("stage 1 with its status line", lambda s, h: time_left(s) is not None)
    row = " Score  00000000     Hi-Score  %08d " % best
    problems = [p for p in linux.stage_one_problems(screen, hoist) if not p.startswith("row 2 reads")]
    if screen.text(2, 1, 40) != row:
        problems.append("row 2 reads %r, not %r" % (screen.text(2, 1, 40), row))
    if problems:
        raise Failure("stage 1: %s\n%s" % ("; ".join(problems), screen))
    return screen, hoist


def test_new_best_saved(args):
    """With a best of 5 in hiscore.txt, a game that delivers the A scores 10:
    quit after it, the title shows the new best, and hiscore.txt holds
    exactly the 16 bytes of a best of 10, with no other file left in the
    folder."""
    files = {"hiscore.txt": b"hi-score\r\n 5\r\n"}
    with Xvfb() as x, linux.Game(x, args.game, args.cells, timeout=args.timeout, files=files) as game:
        game.wait_for_window()
        game.wait_for_screen("the title screen with the best 5",
                             lambda s: linux.title_screen_problems(s, high_score=5))
        player = Player(game, args.timeout)
        for attempt in range(6):
            linux.start_game(game, first=attempt == 0)
            wait_for_stage_one_with_best(player, 5)
            _, truck, _ = player.wait_for_truck_halt()
            screen, hoist = player.steady()
            items = items_of(screen, hoist)
            target = deliverable_a(items)
            bed = truck.column + 1
            others = {spot: item for spot, item in items.items() if target and spot != target}
            if target and free_way(others, bed, 7, 24):
                break
            print("game %d: no free way from the A to the truck at column %d in %s" % (attempt + 1, truck.column,
                                                                                      sorted(items)))
            linux.quit_game(game, high_score=5)
        else:
            raise Failure("in six games the A never lay free with a free way to the truck")
        r, c = target
        # Over the A, down onto it, take it, up to the top.
        key = "Right" if c > hoist.column else "Left"
        if c != hoist.column:
            player.hold(key, "the hoist towards column %d" % c, lambda s, h: abs(h.column - c) <= 1)
        player.tap_to(column=c)
        player.hold("Down", "the hoist down to the A", lambda s, h: h.row >= r)
        player.tap("space", lambda b, h: h.carrying)
        player.hold("Up", "the A lifted to the top", lambda s, h: h.row == 6)
        # Over the truck's bed, down, and let go.
        _, hoist = player.steady()
        if bed != hoist.column:
            key = "Right" if bed > hoist.column else "Left"
            player.hold(key, "the A towards the truck", lambda s, h: abs(h.column - bed) <= 1)
        player.tap_to(column=bed)
        player.hold("Down", "the A down to the truck", lambda s, h: h.row >= 24)
        player.tap("space", lambda b, h: not h.carrying)
        screen = player.wait("the delivery scored", lambda s, h: s.text(2, 1, 16) == " Score  00000010")[0]
        if screen.text(2, 21, 19) != " Hi-Score  00000010":
            raise Failure("after the delivery row 2 reads %r" % screen.rows[1])
        linux.quit_game(game, score=10, high_score=10)
        saved = game.file("hiscore.txt")
        if saved != b"hi-score\r\n 10\r\n":
            raise Failure("hiscore.txt holds %r, not the best of 10" % saved)
        left = sorted(os.listdir(game.directory))
        if left != ["hiscore.txt"]:
            raise Failure("the folder holds %s" % left)
        linux.leave_from_title(game)
        print("the A delivered from row %d column %d onto the truck at column %d; hiscore.txt %r" % (
            r, c, truck.column, saved))


def test_full_screen(args):
    """zarno.exe under a window manager on a 1024x768 screen: the title at
    factor 3, centred, black around it; Alt+Enter a 320x240 window in the
    middle, and again the whole screen."""
    linux.full_screen(args, 1024, 768, window_manager=True)


def test_folders_not_in_ascii(args):
    """The game unpacked into a folder named in Cyrillic and started from
    another: the window is titled "zarnow", the title screen shows, and
    hiscore.txt is made with its 17 bytes in the working directory; Escape
    ends it with exit code 0."""
    place = os.path.join(os.path.dirname(args.game), "..", "Игры")
    os.makedirs(place)
    moved = os.path.join(place, "ZARNO ёж")
    shutil.move(os.path.dirname(args.game), moved)
    args.game = os.path.join(moved, "zarnow.exe")
    named = os.path.join(os.path.dirname(os.path.dirname(args.game)), "Мой каталог")
    os.makedirs(named)
    with Xvfb() as x, linux.Game(x, args.game, args.cells, timeout=args.timeout, directory=named) as game:
        game.wait_for_window()
        if game.title() != "zarnow":
            raise Failure("window title %r, not 'zarnow'" % game.title())
        game.wait_for_screen("the title screen", linux.title_screen_problems)
        if game.file("hiscore.txt") != linux.HIGH_SCORE_1000:
            raise Failure("hiscore.txt in %s holds %r" % (named, game.file("hiscore.txt")))
        linux.leave_from_title(game)
        print("%s started in %s: title screen, hiscore.txt made" % (args.game, named))


def listed_tests():
    """The tests of this file, in the order they are written: CMake asks for
    them with --list and registers each, so none can be left out."""
    return [name[len("test_"):] for name, value in globals().items()
            if name.startswith("test_") and callable(value) and value.__module__ == __name__]


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(listed_tests()))
        return 0
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--prefix", required=True, help="the build's Wine prefix, copied for the test")
    parser.add_argument("--zip", required=True, help="the player's zip, unpacked for the test")
    parser.add_argument("--cells", required=True)
    parser.add_argument("--timeout", type=float, default=30, help="seconds any one wait may take")
    parser.add_argument("test")
    args = parser.parse_args()
    test = globals().get("test_" + args.test)
    if test is None:
        parser.error("no test named %s" % args.test)
    try:
        with WinePrefix(args.prefix) as prefix, tempfile.TemporaryDirectory(prefix="zarno-zip-") as unpacked:
            with zipfile.ZipFile(args.zip) as archive:
                folder = archive.namelist()[0].split("/")[0]
                archive.extractall(unpacked)
            args.game = os.path.join(unpacked, folder, "zarnow.exe")
            args.full_screen_game = os.path.join(unpacked, folder, "zarno.exe")
            linux.Game = game_in(prefix)
            test(args)
    except Failure as failure:
        print("FAIL %s: %s" % (args.test, failure), file=sys.stderr)
        return 1
    print("PASS %s" % args.test)
    return 0


if __name__ == "__main__":
    sys.exit(main())
