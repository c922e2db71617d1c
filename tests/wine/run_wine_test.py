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

import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))

import run_window_test as linux  # noqa: E402
from play_screen import Player, time_left  # noqa: E402
from wine_session import WineGame, WinePrefix  # noqa: E402
from xsession import Failure, Xvfb, run_test_script  # noqa: E402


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
        games = linux.deliver_a_within_six_games(game, player, high_score=5,
                                                 stage_one=lambda p: wait_for_stage_one_with_best(p, 5))
        screen, _ = player.steady()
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
        print("the A delivered in game %d; hiscore.txt %r" % (games, saved))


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


def test_scaled_monitor(args):
    """A monitor at 200%: LogPixels 192 in HKCU\\Control Panel\\Desktop of the
    test's own prefix (a copy, so no other test sees it). zarnow.exe, aware
    of each monitor's DPI by its manifest, opens a 640x480 window titled
    "zarnow", the title screen cell-exact at factor 2; the build's prefix
    keeps its own DPI."""
    with Xvfb(1920, 1080) as x:
        env = x.env()
        env.update(args.wine_prefix.env())
        subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                        "/d", "192", "/f"], env=env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)
        with linux.Game(x, args.game, args.cells, timeout=args.timeout) as game:
            game.wait_for_window()
            if game.title() != "zarnow":
                raise Failure("window title %r, not 'zarnow'" % game.title())
            if game.client_size() != (640, 480):
                raise Failure("client area %dx%d at 192 dpi, not 640x480" % game.client_size())
            linux.title_at_factor(game, 2)
            linux.leave_from_title(game)
    with open(os.path.join(args.prefix, "user.reg"), encoding="utf-8", errors="replace") as f:
        if '"LogPixels"=dword:000000c0' in f.read():
            raise Failure("the build's own prefix has LogPixels 192 too")
    print("LogPixels 192: a 640x480 window, the title cell-exact at factor 2")


def add_arguments(parser):
    parser.add_argument("--prefix", required=True, help="the build's Wine prefix, copied for the test")
    parser.add_argument("--zip", required=True, help="the player's zip, unpacked for the test")
    parser.add_argument("--cells", required=True)


def run(test, args):
    """The test with the programs of the zip, unpacked afresh, in a copy of the prefix."""
    with WinePrefix(args.prefix) as prefix, tempfile.TemporaryDirectory(prefix="zarno-zip-") as unpacked:
        with zipfile.ZipFile(args.zip) as archive:
            folder = archive.namelist()[0].split("/")[0]
            archive.extractall(unpacked)
        args.game = os.path.join(unpacked, folder, "zarnow.exe")
        args.full_screen_game = os.path.join(unpacked, folder, "zarno.exe")
        linux.Game = game_in(prefix)
        args.wine_prefix = prefix
        test(args)


def main():
    return run_test_script(globals(), [__name__], add_arguments, run)


if __name__ == "__main__":
    sys.exit(main())
