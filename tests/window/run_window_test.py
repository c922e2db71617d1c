#!/usr/bin/env python3
"""The real programs under Xvfb, played as a player plays them.

    run_window_test.py --game build/zarnow --full-screen-game build/zarno \
        --cells build/zarno_screen_cells TEST

TEST is one of the functions named test_* below (--list names them), each on an X server of its
own with the game in a fresh working directory: real key events go in
through XTEST, and every check reads screenshots decoded back into cells.
Exit code 0 when it passes; on failure the reason, with the last decoded
screen, goes to stderr.
"""

import collections
import contextlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from play_screen import (FIELD_COLUMNS, FIELD_ROWS, Player, backdrop_problems, deliver_a, free_path, hoist_of,
                         items_of, letter_colour, time_left)
from xsession import (Failure, Game, Load, Pixels, SettingsManager, Xvfb, cost_over, destroy_window, kill,
                      run_test_script, wait_for)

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


HIGH_SCORE_1000 = bytes.fromhex("68692D73636F72650D0A20313030300D0A")  # "hi-score", CR LF, " 1000", CR LF
PREPARED_HIGH_SCORE = b"hi-score\r\n 4321\r\n"


def instructions_problems(screen):
    """A few texts and pictures of the instructions screen, all on light blue."""
    problems = ["%d cells are no glyph" % screen.unmatched] if screen.unmatched else []
    # The truck's cab, a full block in light cyan, reads as a cell of that colour.
    backgrounds = [LIGHT_BLUE * 40] * 19 + [LIGHT_BLUE * 5 + "B" + LIGHT_BLUE * 34] + [LIGHT_BLUE * 40] * 10
    if screen.backgrounds != backgrounds:
        problems.append("backgrounds %s, not light blue but for the cab" % screen.backgrounds)
    for row, column, text in ((2, 18, " ZARNO can only move "), (4, 18, "    LEFT or RIGHT    "),
                              (4, 8, "┌┴┐"), (5, 5, "←- / \\ -→"), (10, 2, "─" * 38),
                              (12, 18, "   use SPACE KEY to   "), (18, 18, " DROP it on the TRUCK "),
                              (16, 4, "│  B C D E"), (18, 3, "\\A/"), (20, 4, "__"), (22, 2, "─" * 38),
                              (24, 1, "    Move other letters first if they   "),
                              (27, 1, " When ZARNO is at the highest position,"),
                              (29, 1, "             be careful !              ")):
        if screen.text(row, column, len(text)) != text:
            problems.append("row %d column %d reads %r, not %r" % (row, column, screen.text(row, column, len(text)),
                                                                  text))
    for row, column, letter in ((16, 7, "B"), (16, 9, "C"), (16, 11, "D"), (16, 13, "E"), (18, 4, "A")):
        if screen.cell(row, column)[1] != letter_colour(letter):
            problems.append("%s in colour %s" % (letter, screen.cell(row, column)[1]))
    return problems


def start_game(game, first):
    """Space on the title screen; on the first game of a run the instructions
    come first, and any key (here Return) leaves them."""
    game.key("space")
    if first:
        game.wait_for_screen("the instructions screen", instructions_problems)
        game.key("Return")


def quit_game(game, score=0, high_score=1000):
    """Escape, then Y in the quit box: back to the title screen."""
    open_quit_box(game)
    game.key("Y")
    game.wait_for_screen("the title screen after the game",
                         lambda s: title_screen_problems(s, score=score, high_score=high_score))


def open_quit_box(game):
    """Escape in play until the quit box shows. A frame looks only at the
    first key after the previous frame's key flush, so an Escape that
    reaches the game while a frame is under way is flushed with that frame's
    keys, as the rules say; on a busy machine, where a frame of full-screen
    play takes longer, that happens now and then. Like a player, the test
    presses Escape again when no box comes up."""
    for attempt in range(1, 6):
        game.key("Escape")
        try:
            game.wait_for_screen("the quit box", quit_box_problems, timeout=8 if attempt < 5 else None)
            break
        except Failure:
            if attempt == 5:
                raise
            print("no quit box %d s after Escape: pressed again" % 8)


def deliver_a_within_six_games(game, player, high_score=0, stage_one=None, after_quit=None):
    """Games started from the title until one delivers A (deliver_a), which
    scores 10; a game whose field leaves no free way to the truck is quit
    with the score 0 and the best high_score, and after_quit() then looks at
    what that left. stage_one(player) waits for each game's stage 1 (by
    default its status line). Returns how many games it took."""
    for attempt in range(6):
        start_game(game, first=attempt == 0)
        if stage_one:
            stage_one(player)
        else:
            player.wait("stage 1", lambda s, h: time_left(s) is not None)
        if deliver_a(game, player):
            return attempt + 1
        quit_game(game, high_score=high_score)
        if after_quit:
            after_quit()
    raise Failure("in six games no free way led from A to the truck")


QUIT_BOX = ["┌" + "─" * 11 + "┐", "│QUIT? [Y/N]│", "└" + "─" * 11 + "┘"]


def quit_box_problems(screen):
    problems = []
    for row, text in zip(range(14, 17), QUIT_BOX):
        if screen.text(row, 14, 13) != text or screen.colours(row, 14, 13) != ("F" * 13, "9" * 13):
            problems.append("row %d columns 14-26 read %r in %s" % (row, screen.text(row, 14, 13),
                                                                   screen.colours(row, 14, 13)))
    return problems


def stage_one_problems(screen, hoist):
    """Stage 1 as it starts: the backdrop, the score row and status line,
    the hoist at the top left, the letters A, B and C on the field."""
    problems = backdrop_problems(screen)
    if screen.unmatched:
        problems.append("%d cells are no glyph" % screen.unmatched)
    if screen.text(2, 1, 40) != " Score  00000000     Hi-Score  00001000 ":
        problems.append("row 2 reads %r" % screen.text(2, 1, 40))
    status = screen.text(29, 1, 40)
    if status[9:] != " " * 22 + "Stage 01 " or screen.colours(29, 2, 8)[0] != "F" * 8:
        problems.append("status line %r in %s" % (status, screen.colours(29, 1, 40)[0]))
    if hoist[:4] != (5, 6, False, " "):
        problems.append("hoist %s, not empty at column 5, row 6" % (hoist,))
    items = items_of(screen, hoist)
    letters = sorted(char for char, _ in items.values())
    if letters != ["A", "B", "C"]:
        problems.append("the field holds %s, not A, B and C" % items)
    for (row, column), (char, colour) in items.items():
        if row not in FIELD_ROWS or column not in FIELD_COLUMNS or colour != letter_colour(char):
            problems.append("%s at row %d column %d in colour %s" % (char, row, column, colour))
    return problems


def wait_for_stage_one(player):
    screen, hoist = player.wait("stage 1 with its status line", lambda s, h: time_left(s) is not None)
    problems = stage_one_problems(screen, hoist)
    if problems:
        raise Failure("stage 1: %s\n%s" % ("; ".join(problems), screen))
    return screen, hoist



def leave_from_title(game):
    """Escape on the title screen must end the program with exit code 0."""
    game.key("Escape")
    code = game.wait_for_exit()
    if code != 0:
        raise Failure("exit code %d after Escape on the title screen" % code)

def test_title_and_escape(args):
    """Started in an empty directory: the title screen with the high score
    1000, and hiscore.txt created with exactly its 17 bytes; Escape ends the
    program with exit code 0 and leaves the file as it was."""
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
        if game.file("hiscore.txt") != HIGH_SCORE_1000:
            raise Failure("hiscore.txt holds %r, not %r" % (game.file("hiscore.txt"), HIGH_SCORE_1000))
        print("window %s: title screen shown" % window)
        leave_from_title(game)
        if game.file("hiscore.txt") != HIGH_SCORE_1000:
            raise Failure("hiscore.txt holds %r after the exit" % game.file("hiscore.txt"))


def test_prepared_high_score(args):
    """A hiscore.txt there before the start gives the title's high score."""
    files = {"hiscore.txt": PREPARED_HIGH_SCORE}
    with Xvfb() as x, Game(x, args.game, args.cells, timeout=args.timeout, files=files) as game:
        game.wait_for_window()
        screen = game.wait_for_screen("the title screen with the high score 4321",
                                      lambda s: title_screen_problems(s, high_score=4321))
        if screen.text(2, 21, 19) != " Hi-Score  00004321":
            raise Failure("row 2 reads %r" % screen.rows[1])
        leave_from_title(game)
        if game.file("hiscore.txt") != PREPARED_HIGH_SCORE:
            raise Failure("hiscore.txt changed to %r" % game.file("hiscore.txt"))


# The fewest descriptors with which the game still opens its window here: stdin, stdout, stderr and SDL's two
# connections to the X server, none left for hiscore.txt (nor for Xlib's locale files, so the window has its
# class but no title). With one more the file is read, and written: a save under its lock needs the lock's
# descriptor and one for the file, so with one left it saves without the lock.
DESCRIPTORS_FOR_THE_WINDOW_ALONE = 5


def test_no_descriptor_left_for_the_file(args):
    """Under ulimit -n 5 the game plays, but hiscore.txt can be neither read
    nor written: one line on stderr names the file and the error, and the
    title shows 1000. A file there is left as it was; none is made. With one
    descriptor more the start writes its 1000, silently."""
    cases = ((DESCRIPTORS_FOR_THE_WINDOW_ALONE, {"hiscore.txt": PREPARED_HIGH_SCORE}, "read"),
             (DESCRIPTORS_FOR_THE_WINDOW_ALONE, {}, "written"),
             (DESCRIPTORS_FOR_THE_WINDOW_ALONE + 1, {}, None))
    for limit, files, verb in cases:
        errors = tempfile.NamedTemporaryFile(prefix="zarno-stderr-", delete=False)
        errors.close()
        try:
            with Xvfb() as x:
                game = Game(x, args.game, args.cells, timeout=args.timeout, files=files, stderr_path=errors.name)
                program = game.program
                game.program = "/bin/sh"
                game.arguments = ["-c", 'ulimit -n %d && exec "$0"' % limit, program]
                with game:
                    kept = files.get("hiscore.txt") if verb else HIGH_SCORE_1000
                    check_without_descriptors(game, errors.name, limit, kept, verb)
        finally:
            os.unlink(errors.name)


def check_without_descriptors(game, errors, limit, kept, verb):
    """The title, Escape, and what the game said on the way: one line saying
    the file could not be `verb`, or nothing when `verb` is None."""
    game.window = wait_for("a window of the class zarno", lambda: game.shown_window("--class", "zarno"),
                           game.timeout)
    game.wait_for_screen("the title screen with the high score 1000", title_screen_problems)
    leave_from_title(game)
    with open(errors, "rb") as f:
        said = f.read().decode(errors="replace")
    if verb is None:
        if said:
            raise Failure("under ulimit -n %d stderr says %r, not nothing" % (limit, said))
    else:
        want = "hiscore.txt could not be %s (Too many open files)" % verb
        if len(said.splitlines()) != 1 or want not in said:
            raise Failure("under ulimit -n %d stderr says %r, not one line with %r" % (limit, said, want))
    if game.file("hiscore.txt") != kept:
        raise Failure("under ulimit -n %d hiscore.txt holds %r, not %r" % (limit, game.file("hiscore.txt"), kept))
    print("under ulimit -n %d: %s" % (limit, said.strip() or "hiscore.txt written, nothing said"))


def test_stage_one(args):
    """Space, the instructions, Return: stage 1 with its backdrop, A, B and
    C, the hoist at the top left and the clock running down; a truck drives
    in one column a frame and halts with its empty bed. A truck that had
    halted before the first look proves no driving: then the game is quit
    and a new one started (without the instructions, which show once a run)
    until one is seen arriving."""
    with Xvfb() as x, Game(x, args.game, args.cells, timeout=args.timeout) as game:
        game.wait_for_window()
        game.wait_for_screen("the title screen", title_screen_problems)
        player = Player(game, args.timeout)
        for attempt in range(4):
            start_game(game, first=attempt == 0)
            screen, hoist = wait_for_stage_one(player)
            started, first_time = time.monotonic(), time_left(screen)
            # The first frame of a run always takes a second off the 70; a game
            # started again within the second the last one ended in does not.
            most = 69 if attempt == 0 else 70
            if not 60 <= first_time <= most:
                raise Failure("stage 1 starts with %d seconds shown, not %d or a few below" % (first_time, most))
            field = items_of(screen, hoist)
            halted, truck, sightings = player.wait_for_truck_halt()
            seen = [t for t in sightings if t is not None]
            if not sightings:
                print("game %d: the truck had halted at column %d before the first look" % (attempt + 1,
                                                                                          truck.column))
                quit_game(game)
                continue
            if not 4 <= truck.column <= 33 or truck.bed != "__":
                raise Failure("truck halted at column %d with bed %r" % (truck.column, truck.bed))
            columns = [t.column for t in seen] + [truck.column]
            if columns != sorted(set(columns)) or any(set(t.bed) - {"_"} for t in seen):
                raise Failure("the truck came in as %s" % sightings)
            later, now = time_left(halted), hoist_of(halted)
            if items_of(halted, now) != field or now != hoist:
                raise Failure("the field changed while nobody touched a key:\n%s" % halted)
            if later is None or later >= first_time:
                halted, _ = player.wait("the clock to run down", lambda s, h: (time_left(s) or 99) < first_time)
                later = time_left(halted)
            elapsed = time.monotonic() - started
            if first_time - later > elapsed + 1:
                raise Failure("the clock ran from %d to %d in %.1f s" % (first_time, later, elapsed))
            print("game %d: letters %s; time %d, then %d after %.1f s; truck seen at %s, halted at column %d" % (
                attempt + 1, sorted(field.items()), first_time, later, elapsed, columns[:-1], truck.column))
            return
        raise Failure("in four games no truck was seen driving in")


def reachable_letter(items):
    """A letter the hoist can reach from the top and lift a few rows: not
    near the left end of the rail, at row 9 or below, with nothing in the
    way of the claws or the head."""
    for (r, c), (char, _) in sorted(items.items()):
        if char.isalpha() and r >= 9 and c >= 8 and free_path(items, c, r):
            return char, r, c
    return None


def test_hoist_carries_letter(args):
    """Held Right moves the hoist along the top; held Down lowers it until
    its open claws stand round a letter, which stops it; space takes the
    letter, held Up lifts it with the claws, space below the top row puts it
    down, and the empty hoist rises without it."""
    with Xvfb() as x, Game(x, args.game, args.cells, timeout=args.timeout) as game:
        game.wait_for_window()
        game.wait_for_screen("the title screen", title_screen_problems)
        player = Player(game, args.timeout)
        for attempt in range(4):
            start_game(game, first=attempt == 0)
            screen, hoist = wait_for_stage_one(player)
            items = items_of(screen, hoist)
            target = reachable_letter(items)
            if target:
                break
            print("game %d: no letter to reach in %s" % (attempt + 1, items))
            quit_game(game)
        else:
            raise Failure("in four games no letter lay free to reach")
        letter, r, c = target
        colour = letter_colour(letter)

        _, hoist = player.hold("Right", "the hoist to travel right", lambda s, h: h.column >= c - 1)
        if hoist.row != 6:
            raise Failure("travelling right took the hoist to %s" % (hoist,))
        player.tap_to(column=c)

        player.hold("Down", "the hoist to come down to %s at row %d" % (letter, r), lambda s, h: h.row >= r)
        game.key_down("Down")
        try:
            screen, hoist = player.steady()  # still held: the letter between the claws stops the hoist
        finally:
            game.key_up("Down")
        if hoist != (c, r, False, letter, colour):
            raise Failure("lowered onto %s at row %d column %d, the hoist is %s:\n%s" % (letter, r, c, hoist, screen))

        player.tap("space", lambda b, h: h.carrying)
        screen, hoist = player.steady()
        if hoist != (c, r, True, letter, colour):
            raise Failure("after space the hoist is %s, not holding %s" % (hoist, letter))

        put_row = r - 2

        def lifting(s, h):
            left_behind = h.row < r and s.cell(r, c)[0] != " "
            if not h.carrying or h.centre != letter or h.centre_colour != colour or left_behind:
                raise Failure("lifting %s: hoist %s, row %d column %d holds %r:\n%s" % (
                    letter, h, r, c, s.cell(r, c)[0], s))
            return h.row <= put_row + 1
        player.hold("Up", "the hoist to lift %s" % letter, lifting)
        screen, hoist = player.tap_to(row=put_row)
        lifted = dict(items)
        lifted[(put_row, c)] = lifted.pop((r, c))
        if not hoist.carrying or items_of(screen, hoist) != lifted:
            raise Failure("lifted to row %d the field holds %s, not %s" % (put_row, items_of(screen, hoist), lifted))

        player.tap("space", lambda b, h: not h.carrying)
        screen, hoist = player.hold("Up", "the empty hoist to the top row", lambda s, h: h.row == 6)
        screen, hoist = player.steady()
        if hoist[:4] != (c, 6, False, " ") or items_of(screen, hoist) != lifted:
            raise Failure("after putting %s down at row %d the hoist went up as %s, leaving %s:\n%s" % (
                letter, put_row, hoist, items_of(screen, hoist), screen))
        print("%s taken at row %d column %d, put down at row %d" % (letter, r, c, put_row))


def test_key_ending_instructions(args):
    """A tap of Down that ends the instructions screen (any key does) is the
    instructions' key: in stage 1 the hoist stays at the top, and the next
    tap of Down lowers it one row."""
    with Xvfb() as x, Game(x, args.game, args.cells, timeout=args.timeout) as game:
        game.wait_for_window()
        game.wait_for_screen("the title screen", title_screen_problems)
        game.key("space")
        game.wait_for_screen("the instructions screen", instructions_problems)
        game.key("Down")
        player = Player(game, args.timeout)
        wait_for_stage_one(player)
        _, hoist = player.steady()
        if (hoist.column, hoist.row) != (5, 6):
            raise Failure("the Down that ended the instructions moved the hoist to %s" % (hoist,))
        player.tap_down_once()
        quit_game(game)
        leave_from_title(game)
        print("the hoist stayed at row 6 after the Down that ended the instructions; a tap then lowered it")


def test_two_games_one_directory(args):
    """Two zarnow in one directory, each on its own display, both started
    with the best score 0. B delivers A: hiscore.txt holds 10. A, still
    showing 0, ends a game at 0, which equals its best and so is saved: the
    file keeps B's 10, byte for byte, and A's title goes on showing 0."""
    directory = tempfile.mkdtemp(prefix="zarno-two-games-")
    zero, ten = b"hi-score\r\n 0\r\n", b"hi-score\r\n 10\r\n"
    try:
        with open(os.path.join(directory, "hiscore.txt"), "wb") as f:
            f.write(zero)
        with Xvfb() as xa, Game(xa, args.game, args.cells, timeout=args.timeout, directory=directory) as a, \
                Xvfb() as xb, Game(xb, args.game, args.cells, timeout=args.timeout, directory=directory) as b:
            for game in (a, b):
                game.wait_for_window()
                game.wait_for_screen("the title screen with the best score 0",
                                     lambda s: title_screen_problems(s, high_score=0))
            games = deliver_a_within_six_games(b, Player(b, args.timeout))
            quit_game(b, score=10, high_score=10)
            if b.file("hiscore.txt") != ten:
                raise Failure("after B's game hiscore.txt holds %r" % b.file("hiscore.txt"))

            start_game(a, first=True)
            Player(a, args.timeout).wait("stage 1 in A", lambda s, h: time_left(s) is not None)
            quit_game(a, score=0, high_score=0)
            if a.file("hiscore.txt") != ten:
                raise Failure("after A's game at 0 hiscore.txt holds %r, not %r" % (a.file("hiscore.txt"), ten))
            leave_from_title(a)
            leave_from_title(b)
            if os.listdir(directory) != ["hiscore.txt"]:
                raise Failure("the directory holds %s" % sorted(os.listdir(directory)))
            print("B's best 10 kept through A's game at 0 (B delivered in game %d)" % games)
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def looks_alike(a, b):
    """Two cells as the decoder reads them; a blank's foreground is only
    what the cell before it had, so it does not count."""
    return a[0] == b[0] and a[2] == b[2] and (a[0] == " " or a[1] == b[1])


def box_column(items):
    """A column from which the hoist can come down to row 16, under the quit box."""
    for c in range(16, 25):
        path = {(row, column) for row in range(6, 17) for column in (c - 1, c, c + 1)}
        if not path & set(items):
            return c
    return None


def test_quit_box(args):
    """With the hoist lowered under where the quit box shows and the truck
    waiting: Escape opens the box, the clock stands while it is up, n closes
    it and the field is exactly as before, play goes on; Escape and Y end
    the game, and Escape on the title screen ends the program with code 0."""
    with Xvfb() as x, Game(x, args.game, args.cells, timeout=args.timeout) as game:
        game.wait_for_window()
        game.wait_for_screen("the title screen", title_screen_problems)
        player = Player(game, args.timeout)
        for attempt in range(4):
            start_game(game, first=attempt == 0)
            screen, hoist = wait_for_stage_one(player)
            c = box_column(items_of(screen, hoist))
            if c:
                break
            quit_game(game)
        else:
            raise Failure("in four games no column was free down to row 16")

        player.hold("Right", "the hoist to travel right", lambda s, h: h.column >= c - 1)
        player.tap_to(column=c)
        player.hold("Down", "the hoist to come down", lambda s, h: h.row >= 14)
        player.tap_to(row=16)
        player.wait_for_truck_halt()
        before, hoist = player.steady()
        if hoist[:3] != (c, 16, False):
            raise Failure("the hoist stands at %s, not at column %d, row 16" % (hoist, c))

        game.key("Escape")
        box = game.wait_for_screen("the quit box", quit_box_problems)
        shown, times = time.monotonic(), []
        while True:
            outside = [(row, column) for row in range(4, 28) for column in range(1, 41)
                       if not (14 <= row <= 16 and 14 <= column <= 26) and
                       not looks_alike(box.cell(row, column), before.cell(row, column))]
            if quit_box_problems(box) or outside:
                raise Failure("while the quit box is up: %s, cells %s changed:\n%s" % (
                    quit_box_problems(box), outside[:8], box))
            times.append(time_left(box))
            if time.monotonic() - shown >= 2.5 and len(times) >= 3:
                break
            box = game.wait_for_screen("the quit box", quit_box_problems)
        if len(set(times)) != 1:
            raise Failure("the clock ran while the quit box was up: %s" % times)

        game.key("n")
        after = game.wait_for_screen("the quit box gone", lambda s: [] if s.text(15, 15, 11) != "QUIT? [Y/N]" else
                                     ["the box is still up"])
        changed = [(row, column, before.cell(row, column), after.cell(row, column)) for row in range(4, 28)
                   for column in range(1, 41) if before.cell(row, column) != after.cell(row, column)]
        if changed or after.layers(4, 27) != before.layers(4, 27):
            raise Failure("after n the field differs in %s:\n%s" % (changed[:8], after))
        player.tap("Up", lambda b, h: (h.column, h.row) == (c, 15))
        player.wait("the clock to go on", lambda s, h: (time_left(s) or 999) < times[0])

        quit_game(game)
        leave_from_title(game)
        print("quit box over the hoist at column %d, time %d while it was up" % (c, times[0]))


def full_screen(args, width, height, window_manager):
    """zarno fills the whole screen: the picture scaled by the largest whole
    factor that fits, centred, black around it, showing the title screen.
    Alt+Enter makes it a 320x240 window in the middle of the screen, and
    another the whole screen again."""
    factor = min(width // 320, height // 240)
    left, top = (width - 320 * factor) // 2, (height - 240 * factor) // 2
    with Xvfb(width, height, window_manager=window_manager) as x, \
            Game(x, args.full_screen_game, args.cells, timeout=args.timeout) as game:
        game.wait_for_window()

        def problems(screen):
            found = (screen.factor, screen.left, screen.top)
            return title_screen_problems(screen) + ([] if found == (factor, left, top) else [
                "picture at factor %d, %d,%d, not %d, %d,%d" % (found + (factor, left, top))])
        game.wait_for_screen("the title screen filling the screen", problems, root=True)
        shot = game.xwd(root=True)
        screen = game.screenshot(shot=shot)
        if screen is None or problems(screen):
            raise Failure("the screen: %s\n%s" % (problems(screen) if screen else "not decoded", screen))
        info = x.run(["xwininfo", "-id", game.window]).stdout.decode()
        if "-geometry %dx%d+0+0" % (width, height) not in info:
            raise Failure("the window does not cover the screen:\n" + info)
        lit = Pixels(shot).lit_outside(left, top, 320 * factor, 240 * factor)
        if lit:
            raise Failure("%d pixels around the picture are not black" % lit)
        print("picture at factor %d, %d,%d on a %dx%d screen" % (screen.factor, screen.left, screen.top, width,
                                                                height))
        # Alt+Enter: a 320x240 window in the middle of the screen, and back.
        window = ((width - 320) // 2, (height - 240) // 2, 320, 240)
        states = {window: (1, 0, 0), (0, 0, width, height): (factor, left, top)}
        for want in (window, (0, 0, width, height)):
            game.key("alt+Return")
            settled(game, states, want=want)
        print("Alt+Enter gave a window at %s and then the whole screen again" % (window,))
        leave_from_title(game)


def test_full_screen(args):
    """On a bare X server, where nothing acts on a request for full screen:
    1400x900, so the height decides the factor (3) and both bars show."""
    full_screen(args, 1400, 900, window_manager=False)


def test_full_screen_window_manager(args):
    """Under a window manager, as on a desktop: 1024x768, factor 3."""
    full_screen(args, 1024, 768, window_manager=True)


# Milliseconds between two Alt+Enter in the fast runs: twenty at each, 200 in all.
FAST_DELAYS = (0, 1, 2, 3, 5, 8, 10, 13, 16, 20)
STEADY = 1.0  # seconds the window must keep its place and size to count as settled
# Seconds after the last key the window may take to settle: a game that
# handles each toggle within a few milliseconds needs well under one; one
# that stalls on each (as SDL's requests to a window manager that never
# answers do) works through 200 of them for 20 seconds, deaf to the player.
CATCH_UP = 10


def settled(game, states, want=None, timeout=40):
    """Waits until the window keeps one of the places states knows (or the
    one wanted) for STEADY seconds, and its screenshot shows the title
    screen scaled and placed as that state says. Returns the place."""
    last = {"geometry": None, "since": 0.0, "problems": ["no look yet"]}

    def look():
        geometry = game.geometry()
        now = time.monotonic()
        if geometry != last["geometry"]:
            last["geometry"], last["since"] = geometry, now
        if want is not None and geometry != want:
            last["problems"] = ["the window's inside is at %s, not %s" % (geometry, want)]
            return None
        if geometry not in states:
            last["problems"] = ["the window's inside is at %s, neither of %s" % (geometry, list(states))]
            return None
        if now - last["since"] < STEADY:
            return None
        screen = game.screenshot()
        found = screen and (screen.factor, screen.left, screen.top)
        problems = title_screen_problems(screen) if screen else ["no screenshot decoded"]
        if found and found != states[geometry]:
            problems.append("picture at factor %d, %d,%d, not %d, %d,%d" % (found + states[geometry]))
        last["problems"] = problems
        return None if problems else geometry
    try:
        return wait_for("the window to settle", look, timeout, poll=0.1)
    except Failure as failure:
        raise Failure("%s: %s" % (failure, "; ".join(last["problems"][:6]))) from None


def full_screen_toggles(args, window_manager):
    """zarnow, moved and resized as a player might, gets 200 Alt+Enter in
    quick runs (0-20 ms apart), then slow ones. Keys that close together are
    not all seen as toggles (the X timestamps of two presses 0 or 1 ms apart
    make SDL take the second for a repeat), so whatever number the game saw,
    the window must settle soon after the last key either in its own place
    and size or on the whole screen, the picture scaled and centred in it;
    each slow toggle goes over to the other, the last back to the window's
    place and size. A resize while full screen is undone."""
    width, height = 1280, 1024
    with Xvfb(width, height, window_manager=window_manager) as x, \
            Game(x, args.game, args.cells, timeout=args.timeout) as game:
        game.wait_for_window()
        game.wait_for_screen("the title screen", title_screen_problems)
        # 660x500 holds the picture twice over with 10 pixels all round.
        x.run(["xdotool", "windowsize", "--sync", game.window, "660", "500"])
        x.run(["xdotool", "windowmove", "--sync", game.window, "150", "100"])
        start = game.geometry()
        full = (0, 0, width, height)
        states = {start: (2, 10, 10), full: (4, 0, 32)}
        if start[2:] != (660, 500):
            raise Failure("the resized window is at %s" % (start,))
        windowed = settled(game, states, want=start)
        print("window inside at %s under %s" % (windowed, window_manager or "no window manager"))

        game.focus()
        began = time.monotonic()
        for delay in FAST_DELAYS:
            x.run(["xdotool", "key", "--delay", str(delay)] + ["alt+Return"] * 20)
        sent = time.monotonic()
        state = settled(game, states, timeout=CATCH_UP + STEADY)
        print("200 fast toggles sent in %.1f s; settled %.1f s after the last, at %s" % (
            sent - began, time.monotonic() - sent - STEADY, state))

        resized = False
        for _ in range(3 if state == full else 4):
            game.key("alt+Return")
            state = settled(game, states, want=windowed if state == full else full)
            if state == full and not resized:
                x.run(["xdotool", "windowsize", game.window, "400", "300"])
                state, resized = settled(game, states, want=full), True
        print("slow toggles ended in the window at %s, a resize in full screen undone" % (state,))
        leave_from_title(game)


def test_toggles_bare(args):
    """Without a window manager, where the game itself gives the window the screen."""
    full_screen_toggles(args, window_manager=False)


def test_toggles_evilwm(args):
    """Under evilwm, which draws no frames."""
    full_screen_toggles(args, window_manager="evilwm")


def test_toggles_openbox(args):
    """Under openbox, whose frame has a title bar: the window must not creep by it."""
    full_screen_toggles(args, window_manager="openbox")


def thread_sleeps(pid):
    """{thread's name and id: (how often it has gone to sleep so far, how
    many of those sleeps were page faults waiting for the disk)}. Under
    memory pressure the kernel drops the pages of a program's code that it
    has not run for a while, and the next run of that code waits while they
    are read back in: a sleep of the thread's that is no wake-up of the
    game's."""
    sleeps = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                name = f.read().strip()
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                switches = sum(int(line.split()[1]) for line in f if line.startswith("voluntary_ctxt_switches"))
            with open("/proc/%d/task/%s/stat" % (pid, task)) as f:
                # After the name in parentheses: the state (field 3) ... majflt (field 12).
                page_ins = int(f.read().rsplit(")", 1)[1].split()[9])
            sleeps["%s %s" % (name, task)] = (switches, page_ins)
        except (FileNotFoundError, ProcessLookupError):
            pass
    return sleeps


def what_wakes(pid, seconds=1.0, lines=20):
    """What a process that wakes too often does, for a failure's report:
    the system calls it makes over a second, as strace shows them."""
    if shutil.which("strace") is None:
        return "(no strace to show what it does)"
    try:
        traced = subprocess.run(["timeout", "-s", "INT", str(seconds), "strace", "-f", "-r", "-p", str(pid)],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=seconds + 10)
    except subprocess.TimeoutExpired:
        return "(strace did not end)"
    said = traced.stdout.decode(errors="replace").splitlines()
    calls = collections.Counter(m.group(1) for m in (re.search(r"([a-z_0-9]+)\(", line) for line in said) if m)
    return "calls in %.0f s: %s\n%s" % (seconds, ", ".join("%s %d" % c for c in calls.most_common()),
                                        "\n".join(said[:lines] + (["..."] if len(said) > lines else [])))


def sleeps_until_key(game, what, seconds=2.0, most=5):
    """The game must not wake while it waits for a key and none comes (a
    10 ms poll would wake it 100 times a second). Its sleeps are counted less
    those spent waiting for pages of its code read back in, which a full test
    run's memory pressure brings by the hundred. A failure says which thread
    woke and what the game was doing then."""
    before = thread_sleeps(game.process.pid)
    time.sleep(seconds)
    after = thread_sleeps(game.process.pid)
    counts = {t: (n - before.get(t, (0, 0))[0], p - before.get(t, (0, 0))[1]) for t, (n, p) in after.items()}
    woke = sum(max(0, n - p) for n, p in counts.values())
    if woke > most:
        threads = ", ".join("%s %d (%d page-ins)" % (t, n, p) for t, (n, p) in counts.items())
        raise Failure("%s woke %d times in %.0f s without a key (by thread: %s); what it does:\n%s" % (
            what, woke, seconds, threads, what_wakes(game.process.pid)))
    return woke, sum(p for _, p in counts.values())


def test_waits_sleep_until_key(args):
    """The title screen, a key it throws away, the instructions and the quit
    box: each waits for its key without waking, and each key still does
    what it does."""
    with Xvfb() as x, Game(x, args.game, args.cells, timeout=args.timeout) as game:
        game.wait_for_window()
        game.wait_for_screen("the title screen", title_screen_problems)
        seen = [sleeps_until_key(game, "the title screen")]
        game.key("a")
        game.wait_for_screen("the title screen after a", title_screen_problems)
        seen.append(sleeps_until_key(game, "the title screen after a key"))
        start_game(game, first=False)
        game.wait_for_screen("the instructions screen", instructions_problems)
        seen.append(sleeps_until_key(game, "the instructions screen"))
        game.key("Return")
        player = Player(game, args.timeout)
        wait_for_stage_one(player)
        game.key("Escape")
        game.wait_for_screen("the quit box", quit_box_problems)
        seen.append(sleeps_until_key(game, "the quit box"))
        game.key("Y")
        game.wait_for_screen("the title screen after the game", title_screen_problems)
        leave_from_title(game)
        print("woke %s times in 2 s on the title, after a key, on the instructions, in the quit box "
              "(%s sleeps more waiting for pages read back in)" % ([w for w, _ in seen], [p for _, p in seen]))


# The most of a core the game may take while it waits, in percent, and how
# long each wait is watched. A wait that spins takes a whole core, or, with
# the machine loaded twice over, a third of one at least. Measured under
# load: the game waiting for a key 0.01%, in play (a frame every 90 ms, the
# truck driving in, the hoist moving with a key held) 0.04-0.2%.
KEY_WAIT_MOST = 2.0
PLAY_MOST = 5.0
COST_SECONDS = 3.0


def costs_little(game, what, most, shares, problems):
    """The game's share of a core over COST_SECONDS, noted in shares; in
    problems too when it is over most."""
    share, wakes = cost_over(game.process.pid, COST_SECONDS)
    shares.append("%s %.2f%%" % (what, share))
    if share > most:
        problems.append("%s took %.1f%% of a core (at most %.1f%%), waking %.0f times a second" % (
            what, share, most, wakes))


def test_waits_cost_under_load(args):
    """With busy processes on every core: the title, the instructions, play
    with the hoist idle and with a key held, and the quit box each take only
    a sliver of a core (a wait that spins takes all of one), and each key
    still does what it does."""
    shares, problems = [], []
    with Xvfb() as x, Game(x, args.game, args.cells, timeout=args.timeout) as game:
        game.wait_for_window()
        game.wait_for_screen("the title screen", title_screen_problems)
        with Load():
            costs_little(game, "the title screen", KEY_WAIT_MOST, shares, problems)
            start_game(game, first=False)
            game.wait_for_screen("the instructions screen", instructions_problems)
            costs_little(game, "the instructions screen", KEY_WAIT_MOST, shares, problems)
            game.key("Return")
            player = Player(game, args.timeout)
            wait_for_stage_one(player)
            costs_little(game, "play with the hoist idle", PLAY_MOST, shares, problems)
            game.key_down("Right")
            try:
                costs_little(game, "play with Right held", PLAY_MOST, shares, problems)
            finally:
                game.key_up("Right")
            open_quit_box(game)
            costs_little(game, "the quit box", KEY_WAIT_MOST, shares, problems)
            game.key("Y")
            game.wait_for_screen("the title screen after the game", title_screen_problems)
        leave_from_title(game)
    if problems:
        raise Failure("; ".join(problems))
    print("share of a core under load: %s" % ", ".join(shares))


def ended_saying(game, errors, said, what):
    """The game must end with exit code 1 and one line on stderr: its name, then said."""
    code = game.wait_for_exit(timeout=10)
    with open(errors, encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    wanted = "%s: %s" % (game.name, said)
    if code != 1 or lines != [wanted]:
        raise Failure("%s: exit code %d and stderr %r, not 1 and %r" % (what, code, lines, wanted))
    return lines[0]


def test_window_destroyed_or_server_gone(args):
    """Its window destroyed by another program, on the title and in play
    (the picture drawn into it then), and the X server gone: each ends the
    game with one line naming it and saying what happened, exit code 1."""
    said = []
    with tempfile.TemporaryDirectory() as scratch:
        errors = os.path.join(scratch, "stderr")
        for in_play in (False, True):
            with Xvfb() as x, Game(x, args.game, args.cells, timeout=args.timeout, stderr_path=errors) as game:
                game.wait_for_window()
                game.wait_for_screen("the title screen", title_screen_problems)
                if in_play:
                    start_game(game, first=True)
                    wait_for_stage_one(Player(game, args.timeout))
                destroy_window(x.display, game.window)
                where = "in play" if in_play else "on the title"
                said.append(ended_saying(game, errors, "its window was destroyed by another program",
                                         "the window destroyed " + where))
        with Xvfb() as x, Game(x, args.game, args.cells, timeout=args.timeout, stderr_path=errors) as game:
            game.wait_for_window()
            game.wait_for_screen("the title screen", title_screen_problems)
            kill(x.process)
            said.append(ended_saying(game, errors, "the connection to the X server was lost", "the X server gone"))
    print("said %s" % said)


def scaled_play(args, width, height, full_screen, window_size=None):
    """The picture at a whole factor: the title screen and stage 1 decode
    cell by cell, with black bars around the picture, and so does every
    picture of the hoist moving right and back (each a present of only the
    changed cells). window_size resizes zarnow's window first."""
    program = args.full_screen_game if full_screen else args.game
    with Xvfb(width, height, window_manager=full_screen) as x, \
            Game(x, program, args.cells, timeout=args.timeout) as game:
        game.wait_for_window()
        if window_size:  # moved first, so that the whole window stays on the screen
            x.run(["xdotool", "windowmove", "--sync", game.window, "0", "0"])
            x.run(["xdotool", "windowsize", "--sync", game.window, str(window_size[0]), str(window_size[1])])
        output = window_size or ((width, height) if full_screen else (320, 240))
        factor = min(output[0] // 320, output[1] // 240)
        place = (factor, (output[0] - 320 * factor) // 2, (output[1] - 240 * factor) // 2)

        def placed(problems_of):
            def problems(screen):
                found = (screen.factor, screen.left, screen.top)
                return problems_of(screen) + ([] if found == place else [
                    "picture at factor %d, %d,%d, not %d, %d,%d" % (found + place)])
            return problems
        game.wait_for_screen("the title screen at factor %d" % factor, placed(title_screen_problems))
        shot = game.xwd()
        lit = Pixels(shot).lit_outside(place[1], place[2], 320 * factor, 240 * factor)
        if lit:
            raise Failure("%d pixels around the picture are not black" % lit)
        start_game(game, first=True)
        player = Player(game, args.timeout)
        _, hoist = wait_for_stage_one(player)
        start = hoist.column
        # Every look while a key is held must decode (Player.look fails on a
        # cell that is no glyph); the ones the holds end on are checked whole.
        for key, what, arrived in (("Right", "three columns right", lambda s, h: h.column >= start + 3),
                                   ("Left", "back to the left", lambda s, h: h.column <= start + 1)):
            screen, hoist = player.hold(key, "the hoist " + what, arrived)
            problems = placed(backdrop_problems)(screen)
            if problems:
                raise Failure("with the hoist at column %d: %s\n%s" % (hoist.column, "; ".join(problems), screen))
        quit_game(game)
        leave_from_title(game)
        print("factor %d at %d,%d in %dx%d: title, stage 1, the hoist moved from column %d and back" % (
            place + (output[0], output[1], start)))


def test_factor_one(args):
    """zarnow's own 320x240 window: factor 1, no bars."""
    scaled_play(args, 1280, 1024, full_screen=False)


def test_factor_three_resized(args):
    """zarnow's window resized to 1000x760: factor 3 with bars on all sides."""
    scaled_play(args, 1280, 1024, full_screen=False, window_size=(1000, 760))


def test_full_screen_4k(args):
    """zarno on a 3840x2160 screen under a window manager: factor 9, bars
    left and right."""
    scaled_play(args, 3840, 2160, full_screen=True)


# Desktops that scale their programs, each setting its scale as such desktops
# do: GDK_SCALE in the environment, the settings daemon's
# Gdk/WindowScalingFactor (XSETTINGS), Xft.dpi among the X resources. The
# first found wins; a value no desktop would set counts as none. Each case:
# the environment, the resources, the XSETTINGS, the factor zarnow's window
# must open at, and optionally the screen and the work area the desktop's
# panels leave (_NET_WORKAREA).
FACTOR = "Gdk/WindowScalingFactor"
SCALED_DESKTOPS = {
    "xft_dpi_144": ({}, "Xft.dpi: 144", None, 2),  # 150% rounds up
    "xft_dpi_192": ({}, "Xft.dpi: 192", None, 2),
    "xft_dpi_288": ({}, "Xft.dpi: 288", None, 3),
    "xft_dpi_120": ({}, "Xft.dpi: 120", None, 1),  # 125% rounds down
    "xft_dpi_96": ({}, "Xft.antialias: 1\nXft.dpi: 96", None, 1),
    "gdk_scale_2": ({"GDK_SCALE": "2"}, "", None, 2),
    "gdk_scale_first": ({"GDK_SCALE": "2"}, "Xft.dpi: 288", {FACTOR: 3}, 2),
    "xsettings_2": ({}, "", {FACTOR: 2}, 2),
    "xsettings_before_xft_dpi": ({}, "Xft.dpi: 96", {FACTOR: 3}, 3),
    "garbage_gdk_scale_passed_over": ({"GDK_SCALE": "1e9"}, "Xft.dpi: 192", None, 2),
    "garbage_xsettings_passed_over": ({}, "Xft.dpi: 192", {FACTOR: 0}, 2),
    "garbage_everywhere": ({"GDK_SCALE": "0"}, "Xft.dpi: -96", {FACTOR: 1000000000}, 1),
    "garbage_text": ({"GDK_SCALE": "two"}, "Xft.dpi: lots", {FACTOR: -2}, 1),
    "capped_by_screen": ({}, "Xft.dpi: 288", None, 2, (800, 600)),
    "capped_by_work_area": ({"GDK_SCALE": "3"}, "", None, 2, (1280, 1024), (0, 40, 1000, 700)),
}


@contextlib.contextmanager
def scaled_desktop(args, environment, resources, xsettings, width=1920, height=1080, work_area=None,
                   window_manager=False, program=None):
    """zarnow (or program) started on an X server set up as that desktop."""
    with Xvfb(width, height, window_manager=window_manager) as x:
        if work_area:
            x.run(["xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                   ", ".join(str(n) for n in work_area)])
        if resources:
            x.set_resources(resources + "\n")
        with SettingsManager(x, xsettings) if xsettings else contextlib.nullcontext(), \
                Game(x, program or args.game, args.cells, timeout=args.timeout, env=environment) as game:
            yield x, game


def title_at_factor(game, factor):
    """The title screen cell-exact filling a window of 320x240 times factor."""
    def problems(screen):
        found = (screen.factor, screen.left, screen.top)
        return title_screen_problems(screen) + ([] if found == (factor, 0, 0) else [
            "picture at factor %d, %d,%d, not %d, 0,0" % (found + (factor,))])
    return game.wait_for_screen("the title screen at factor %d" % factor, problems)


def scaled_desktop_test(environment, resources, xsettings, factor, screen=(1920, 1080), work_area=None):
    def test(args):
        with scaled_desktop(args, environment, resources, xsettings, *screen, work_area=work_area) as (x, game):
            game.wait_for_window()
            want = (320 * factor, 240 * factor)
            if game.client_size() != want:
                raise Failure("window %dx%d, not %dx%d" % (game.client_size() + want))
            geometry = game.geometry()
            centred = ((screen[0] - want[0]) // 2, (screen[1] - want[1]) // 2) + want
            if geometry != centred:
                raise Failure("window's inside at %s, not centred at %s" % (geometry, centred))
            title_at_factor(game, factor)
            leave_from_title(game)
            print("%s, resources %r, XSETTINGS %s: window %dx%d, the title cell-exact at factor %d" % (
                environment or "no variable", resources, xsettings, want[0], want[1], factor))
    test.__doc__ = """zarnow on a scaled desktop (%s, resources %r, XSETTINGS %s, screen %dx%d, work area %s):
    its window opens centred at factor %d, the title cell-exact in it.""" % (
        environment, resources, xsettings, screen[0], screen[1], work_area, factor)
    return test


for _name, _case in SCALED_DESKTOPS.items():
    globals()["test_scaled_desktop_" + _name] = scaled_desktop_test(*_case)


def test_scaled_desktop_full_screen_and_back(args):
    """zarnow at Xft.dpi 192 under openbox: a 640x480 window at factor 2;
    Alt+Enter makes it full screen (factor 4 on 1920x1080), another brings
    back the 640x480 window where it was, and a resize to 1000x760 shows the
    picture at factor 3 with bars."""
    with scaled_desktop(args, {}, "Xft.dpi: 192", None, window_manager="openbox") as (x, game):
        game.wait_for_window()
        title_at_factor(game, 2)
        window = game.geometry()
        if window[2:] != (640, 480):
            raise Failure("window's inside at %s, not 640x480" % (window,))
        full = (0, 0, 1920, 1080)
        states = {window: (2, 0, 0), full: (4, 320, 60)}
        for want in (full, window):
            game.key("alt+Return")
            settled(game, states, want=want)
        x.run(["xdotool", "windowsize", "--sync", game.window, "1000", "760"])
        resized = game.geometry()
        settled(game, {resized: (3, 20, 20)}, want=resized)
        print("640x480 window at %s, full screen, back at %s; resized to 1000x760: factor 3" % (window, window))
        leave_from_title(game)


def test_scaled_desktop_full_screen_first(args):
    """zarno at GDK_SCALE=2 under evilwm fills the 1920x1080 screen at
    factor 4 as anywhere; Alt+Enter gives a 640x480 window in the middle of
    the screen, the picture at factor 2."""
    with scaled_desktop(args, {"GDK_SCALE": "2"}, "", None, window_manager=True,
                        program=args.full_screen_game) as (x, game):
        game.wait_for_window()
        full, window = (0, 0, 1920, 1080), (640, 300, 640, 480)
        states = {window: (2, 0, 0), full: (4, 320, 60)}
        settled(game, states, want=full)
        game.key("alt+Return")
        settled(game, states, want=window)
        print("full screen at factor 4, then a 640x480 window at %s" % (window,))
        leave_from_title(game)


def test_keys_during_start(args):
    """zarno under a window manager, Escape pressed a moment after its window
    shows, while the game tells SDL that the window is full screen (SDL then
    waits some 100 ms for the window manager): the key still reaches the
    title screen, which ends the program with code 0."""
    with Xvfb(1920, 1080, window_manager=True) as x, \
            Game(x, args.full_screen_game, args.cells, timeout=args.timeout) as game:
        game.wait_for_window()
        time.sleep(max(0.0, game.started + 0.3 - time.monotonic()))
        game.key("Escape")
        pressed = time.monotonic()
        code = game.wait_for_exit(timeout=10)
        if code != 0:
            raise Failure("exit code %d after Escape at the start" % code)
        print("Escape %.0f ms after exec ended the program %.0f ms later" % (
            (pressed - game.started) * 1000, (time.monotonic() - pressed) * 1000))


def title_on(args, what, **server):
    """zarnow on an X server made so: the title screen cell-exact at factor 1,
    Escape ends it with code 0."""
    with Xvfb(**server) as x, Game(x, args.game, args.cells, timeout=args.timeout) as game:
        game.wait_for_window()
        screen = game.wait_for_screen("the title screen on %s" % what, title_screen_problems)
        if (screen.factor, screen.left, screen.top) != (1, 0, 0):
            raise Failure("picture at factor %d, %d,%d on %s" % (screen.factor, screen.left, screen.top, what))
        leave_from_title(game)
        print("title screen shown cell-exact on %s" % what)


def depth_test(depth):
    def test(args):
        title_on(args, "an X server of depth %d" % depth, depth=depth)
    test.__doc__ = """An X server of depth %d: the title screen cell-exact, Escape ends it.""" % depth
    return test


for _depth in (15, 16, 24, 30):
    globals()["test_depth_%d" % _depth] = depth_test(_depth)


def gl_libraries(pid):
    """The OpenGL libraries the process has loaded."""
    with open("/proc/%d/maps" % pid) as f:
        names = {os.path.basename(line.split()[-1]) for line in f if "/" in line}
    return sorted(n for n in names if n.startswith(("libGL", "libEGL")) or "_dri" in n or "gallium" in n)


def test_named_renderer_missing(args):
    """SDL_RENDER_DRIVER=software on an X server of depth 30, where SDL's
    software renderer has no surface to draw in: the title cell-exact
    through the window's own picture, not through OpenGL (which SDL would
    pick itself, and which starts slowly)."""
    with Xvfb(depth=30) as x, Game(x, args.game, args.cells, timeout=args.timeout,
                                   env={"SDL_RENDER_DRIVER": "software"}) as game:
        game.wait_for_window()
        game.wait_for_screen("the title screen with the software renderer named", title_screen_problems)
        loaded = gl_libraries(game.process.pid)
        if loaded:
            raise Failure("the game drew through OpenGL: it loaded %s" % ", ".join(loaded))
        leave_from_title(game)
        print("title screen cell-exact at depth 30 with the software renderer named, no OpenGL loaded")


def test_depth_8(args):
    """An X server of depth 8, whose 256 colours are no visual the game
    draws on: one line on stderr naming every way tried, exit code 1."""
    with tempfile.TemporaryDirectory() as scratch, Xvfb(depth=8) as x:
        errors = os.path.join(scratch, "stderr")
        with Game(x, args.game, args.cells, timeout=args.timeout, stderr_path=errors) as game:
            code = game.wait_for_exit(timeout=10)
        with open(errors, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    if code != 1:
        raise Failure("exit code %d at depth 8, not 1" % code)
    wanted = ("zarnow: cannot open the display: nothing can draw in the window: the direct X11 picture (",
              "the software renderer (", "the window surface (", "the renderer ")
    if len(lines) != 1 or not lines[0].startswith(wanted[0]) or not all(w in lines[0] for w in wanted):
        raise Failure("stderr %r is not one line naming every way tried" % lines)
    print("depth 8: %s" % lines[0])


def test_no_shared_memory(args):
    """An X server without the MIT-SHM extension: the picture through the
    socket, the title cell-exact."""
    title_on(args, "an X server without MIT-SHM", extra=["-extension", "MIT-SHM"])


def test_shared_memory_refused(args):
    """The X server reached through TCP, as a display on another machine is:
    it has MIT-SHM but cannot attach this process's memory; the picture goes
    through the socket, the title cell-exact."""
    title_on(args, "an X server reached through TCP", tcp=True)


# Run in an IPC namespace of its own before it becomes the X server: shared
# memory segments filled with grey, which take the ids a fresh namespace
# hands out first, so that the game's segment in its own fresh namespace has
# the id of one of them.
SERVER_SEGMENTS = """
import ctypes, os, sys
libc = ctypes.CDLL(None, use_errno=True)
libc.shmat.restype = ctypes.c_void_p
for _ in range(4):
    segment = libc.shmget(0, 8 << 20, 0o1600)  # IPC_PRIVATE, IPC_CREAT | 0600
    memory = libc.shmat(segment, None, 0)
    if segment < 0 or memory in (None, ctypes.c_void_p(-1).value):
        sys.exit("no shared memory segment: errno %d" % ctypes.get_errno())
    ctypes.memset(memory, 0xAA, 8 << 20)
    libc.shmdt(ctypes.c_void_p(memory))
os.execvp(sys.argv[1], sys.argv[1:])
"""


def test_shared_memory_other_namespace(args):
    """The X server and the game each in an IPC namespace of its own, as in
    a container that shares the X socket but not the host's IPC, and the
    server's holding segments of grey under the ids the game's segment gets:
    the server cannot see the game's memory, and the title is cell-exact
    all the same."""
    if shutil.which("unshare") is None:
        raise Failure("no unshare to run (util-linux)")
    with Xvfb(wrapper=["unshare", "--ipc", "--", sys.executable, "-c", SERVER_SEGMENTS]) as x:
        game = Game(x, shutil.which("unshare"), args.cells, name=os.path.basename(args.game), timeout=args.timeout)
        game.arguments = ["--ipc", "--", os.path.abspath(args.game)]
        with game:
            game.wait_for_window()
            screen = game.wait_for_screen("the title screen", title_screen_problems, timeout=10)
            if (screen.factor, screen.left, screen.top) != (1, 0, 0):
                raise Failure("picture at factor %d, %d,%d" % (screen.factor, screen.left, screen.top))
            leave_from_title(game)
    print("title screen cell-exact with the X server in another IPC namespace")


def controller_setting_refused(args, variable, make, said):
    """A controller setting that SDL would block on before the title (made
    by make(scratch directory), a path): the title shows cell-exact, Escape
    ends the program at once with code 0, and stderr holds one line, naming
    the setting and saying why it was left out."""
    with tempfile.TemporaryDirectory() as scratch, Xvfb() as x:
        path = make(scratch)
        errors = os.path.join(scratch, "stderr")
        with Game(x, args.game, args.cells, timeout=args.timeout, env={variable: path, "SDL_AUDIODRIVER": "dummy"},
                  stderr_path=errors) as game:
            # A start takes a fraction of a second; what SDL would spend on
            # the setting takes it well over these.
            game.wait_for_window()
            game.wait_for_screen("the title screen", title_screen_problems, timeout=10)
            game.key("Escape")
            code = game.wait_for_exit(timeout=8)
            if code != 0:
                raise Failure("exit code %d after Escape on the title screen" % code)
        with open(errors, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        if len(lines) != 1 or not lines[0].startswith("zarnow: %s" % variable) or path not in lines[0] or \
                said not in lines[0]:
            raise Failure("stderr %r is not one line naming %s=%s and saying %r" % (lines, variable, path, said))
        print("%s=%s: title shown, Escape ended it; said %r" % (variable, path, lines[0]))


def fifo(scratch):
    path = os.path.join(scratch, "fifo")
    os.mkfifo(path)
    return path


def huge_mapping_file(scratch):
    """50,000 controller mappings: SDL takes some 20 s over them."""
    path = os.path.join(scratch, "mappings.txt")
    with open(path, "w") as f:
        f.writelines("03000000%024x,Pad %d,a:b0,platform:Linux,\n" % (i, i) for i in range(50000))
    return path


def test_controller_mappings_fifo(args):
    """SDL_GAMECONTROLLERCONFIG_FILE naming a FIFO nobody writes to."""
    controller_setting_refused(args, "SDL_GAMECONTROLLERCONFIG_FILE", fifo, "is not a regular file")


def test_controller_mappings_huge(args):
    """SDL_GAMECONTROLLERCONFIG_FILE naming a file of 50,000 mappings."""
    controller_setting_refused(args, "SDL_GAMECONTROLLERCONFIG_FILE", huge_mapping_file,
                               "more than any list of controller mappings")


def test_controller_device_fifo(args):
    """SDL_JOYSTICK_DEVICE naming a FIFO nobody writes to."""
    controller_setting_refused(args, "SDL_JOYSTICK_DEVICE", fifo, "names what is no device")


def add_arguments(parser):
    parser.add_argument("--game", required=True)
    parser.add_argument("--cells", required=True)
    parser.add_argument("--full-screen-game", help="the full-screen program, for the test full_screen")


def main():
    return run_test_script(globals(), [__name__], add_arguments)


if __name__ == "__main__":
    sys.exit(main())
