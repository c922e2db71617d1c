#!/usr/bin/env python3
"""The real page in headless Chromium, played as a player plays it.

    run_browser_test.py --site build-web/site --cells build/zarno_screen_cells TEST

TEST is one of the functions named test_* below (--list names them), each with its own server,
browser and profile: keys go in through the DevTools protocol as the
keyboard sends them, and every check reads screenshots decoded back into
cells. The checks of the screens are the window tests' own. Exit code 0 when
it passes; on failure the reason, with the last decoded screen, on stderr.
"""

import json
import os
import shutil
import signal
import sys
import tempfile
import time

from page import Browser, Failure, Server, wait_for
from play_screen import Player, hoist_of, items_of, time_left
from visit import (PUT_LASTING_VALUE, letterbox, opened, put_stored, site_build, source_stamp, start_game, stored,
                   stored_lasting)
from app_tests import *  # noqa: F401,F403 (the page as an app: touch, offline, leaving, pixel ratios...)
from touch_sizes import *  # noqa: F401,F403 (every phone and tablet, upright and on its side)
from page_messages import *  # noqa: F401,F403 (favicons, loading, cannot run, names)
from page_messages import ended_page_problems
from update_tests import *  # noqa: F401,F403 (the page's updates)
from run_window_test import (HIGH_SCORE_1000, deliver_a_within_six_games, instructions_problems, quit_box_problems,
                             quit_game, reachable_letter, title_screen_problems, wait_for_stage_one)
from xsession import run_test_script


def test_page_layout(args):
    """The page is the picture and nothing else: no margins or scroll bars,
    crisp pixels, the largest whole factor centred on black, also after the
    page changes size."""
    with Browser() as browser:
        page = opened(args, browser)
        for width, height in ((640, 480), (1000, 700), (500, 300), (1280, 960)):
            page.resize(width, height)
            want = letterbox(width, height)
            screen = page.wait_for_screen("the title at factor %d, %d,%d in %dx%d" % (want + (width, height)),
                                          lambda s: [] if (s.factor, s.left, s.top) == want and not
                                          title_screen_problems(s) else ["placed at %d, %d,%d" % (
                                              s.factor, s.left, s.top)] + title_screen_problems(s))
            image = page.image()
            factor, left, top = want
            right, bottom = left + 320 * factor, top + 240 * factor
            outside = [(x, y) for x in range(0, width, 7) for y in range(0, height, 7)
                       if not (left <= x < right and top <= y < bottom)]
            lit = [p for p in outside if image.getpixel(p) != (0, 0, 0)]
            if lit:
                raise Failure("%dx%d: pixels outside the picture are not black at %s" % (width, height, lit))
            layout = page.evaluate("""[document.documentElement.scrollWidth, document.documentElement.scrollHeight,
                getComputedStyle(document.body).margin, getComputedStyle(Module.canvas).imageRendering,
                document.body.children.length, document.querySelectorAll('canvas').length]""")
            if layout[:2] != [width, height] or layout[2] != "0px" or layout[3] != "pixelated" or layout[5] != 1:
                raise Failure("%dx%d: page scrolls to %dx%d, margin %s, rendering %s, %d canvases" % (
                    width, height, layout[0], layout[1], layout[2], layout[3], layout[5]))
            print("%dx%d: factor %d at %d,%d" % (width, height, screen.factor, screen.left, screen.top))


def test_title_screen(args):
    """A first visit: the title screen cell by cell with the best score 1000,
    and hiscore.txt kept in the browser's storage with exactly its 17 bytes."""
    with Browser() as browser:
        page = opened(args, browser)
        page.wait_for_screen("the title screen", title_screen_problems)
        wait_for("hiscore.txt in the browser's storage", lambda: stored(page) is not None, args.timeout)
        if stored(page) != HIGH_SCORE_1000:
            raise Failure("the browser keeps %r, not %r" % (stored(page), HIGH_SCORE_1000))


def test_stage_one(args):
    """Space, the instructions, Return: stage 1 with A, B and C, the hoist at
    the top left and the clock running; the truck drives in and halts with
    its empty bed while nobody touches a key."""
    with Browser() as browser:
        page = opened(args, browser)
        page.wait_for_screen("the title screen", title_screen_problems)
        player = Player(page, args.timeout)
        for attempt in range(4):
            start_game(page, first=attempt == 0)
            screen, hoist = wait_for_stage_one(player)
            first_time, field = time_left(screen), items_of(screen, hoist)
            halted, truck, sightings = player.wait_for_truck_halt()
            if not sightings:
                quit_game(page)
                continue
            columns = [t.column for t in sightings if t is not None] + [truck.column]
            if columns != sorted(set(columns)) or not 4 <= truck.column <= 33 or truck.bed != "__":
                raise Failure("the truck came in as %s and halted as %s" % (sightings, truck))
            if items_of(halted, hoist_of(halted)) != field or hoist_of(halted) != hoist:
                raise Failure("the field changed while nobody touched a key:\n%s" % halted)
            later, _ = player.wait("the clock to run down", lambda s, h: (time_left(s) or 99) < first_time)
            print("truck seen at %s, halted at column %d; time %d, then %d" % (columns[:-1], truck.column,
                                                                             first_time, time_left(later)))
            return
        raise Failure("in four games no truck was seen driving in")


def test_hoist_carries_letter(args):
    """Held Right moves the hoist along the top, held Down lowers it onto a
    letter, space takes it, held Up lifts it, space puts it down two rows up,
    and the empty hoist rises without it."""
    with Browser() as browser:
        page = opened(args, browser)
        page.wait_for_screen("the title screen", title_screen_problems)
        player = Player(page, args.timeout)
        for attempt in range(4):
            start_game(page, first=attempt == 0)
            screen, hoist = wait_for_stage_one(player)
            items = items_of(screen, hoist)
            target = reachable_letter(items)
            if target:
                break
            quit_game(page)
        else:
            raise Failure("in four games no letter lay free to reach")
        letter, r, c = target
        _, hoist = player.hold("Right", "the hoist to travel right", lambda s, h: h.column >= c - 1)
        player.tap_to(column=c)
        player.hold("Down", "the hoist to come down to %s" % letter, lambda s, h: h.row >= r)
        page.key_down("Down")
        try:
            screen, hoist = player.steady()  # still held: the letter between the claws stops the hoist
        finally:
            page.key_up("Down")
        if hoist[:4] != (c, r, False, letter):
            raise Failure("lowered onto %s at row %d column %d, the hoist is %s:\n%s" % (letter, r, c, hoist, screen))
        player.tap("space", lambda b, h: h.carrying)
        player.hold("Up", "the hoist to lift %s" % letter, lambda s, h: h.carrying and h.row <= r - 1)
        screen, hoist = player.tap_to(row=r - 2)
        lifted = dict(items)
        lifted[(r - 2, c)] = lifted.pop((r, c))
        if not hoist.carrying or items_of(screen, hoist) != lifted:
            raise Failure("lifted, the field holds %s, not %s" % (items_of(screen, hoist), lifted))
        player.tap("space", lambda b, h: not h.carrying)
        player.hold("Up", "the empty hoist to the top row", lambda s, h: h.row == 6)
        screen, hoist = player.steady()
        if hoist[:4] != (c, 6, False, " ") or items_of(screen, hoist) != lifted:
            raise Failure("the hoist went up as %s, leaving %s:\n%s" % (hoist, items_of(screen, hoist), screen))
        print("%s taken at row %d column %d, put down at row %d" % (letter, r, c, r - 2))


def test_key_ending_instructions(args):
    """A tap of Down that ends the instructions is theirs: stage 1 begins
    with the hoist at the top, and the next tap of Down lowers it a row."""
    with Browser() as browser:
        page = opened(args, browser)
        page.wait_for_screen("the title screen", title_screen_problems)
        page.key("space")
        page.wait_for_screen("the instructions screen", instructions_problems)
        page.key("Down")
        player = Player(page, args.timeout)
        wait_for_stage_one(player)
        _, hoist = player.steady()
        if (hoist.column, hoist.row) != (5, 6):
            raise Failure("the Down that ended the instructions moved the hoist to %s" % (hoist,))
        player.tap_down_once()
        quit_game(page)


def test_focus_loss(args):
    """A key held when the page loses the focus counts as let go: the hoist
    stops though no key-up ever came."""
    with Browser() as browser:
        page = opened(args, browser)
        page.wait_for_screen("the title screen", title_screen_problems)
        player = Player(page, args.timeout)
        start_game(page, first=True)
        wait_for_stage_one(player)
        page.key_down("Right")
        player.wait("the hoist to travel right", lambda s, h: h.column >= 9)
        page.evaluate("window.dispatchEvent(new Event('blur')), 0")
        _, stopped = player.steady()
        if stopped.column >= 30:
            raise Failure("the hoist travelled on to column %d after the focus went" % stopped.column)
        page.key_up("Right")
        print("the hoist stopped at column %d" % stopped.column)


def test_quit_box(args):
    """Escape opens the quit box and the clock stands; n closes it and play
    goes on; Escape and Y end the game: the title screen again."""
    with Browser() as browser:
        page = opened(args, browser)
        page.wait_for_screen("the title screen", title_screen_problems)
        player = Player(page, args.timeout)
        start_game(page, first=True)
        wait_for_stage_one(player)
        page.key("Escape")
        box = page.wait_for_screen("the quit box", quit_box_problems)
        time.sleep(2.2)
        later = page.wait_for_screen("the quit box", quit_box_problems)
        if time_left(later) != time_left(box):
            raise Failure("the clock ran from %s to %s with the quit box up" % (time_left(box), time_left(later)))
        page.key("n")
        page.wait_for_screen("the quit box gone", lambda s: ["still up"] if s.text(15, 15, 11) == "QUIT? [Y/N]"
                             else [])
        player.wait("the clock to run on", lambda s, h: (time_left(s) or 99) < time_left(box))
        quit_game(page)


def test_full_screen(args):
    """Alt+Enter and a double-click each toggle the browser's full screen."""
    with Browser() as browser:
        page = opened(args, browser)
        page.wait_for_screen("the title screen", title_screen_problems)
        full = "!!document.fullscreenElement"
        for how, toggle in (("Alt+Enter", lambda: page.key("Return", modifiers=1)),
                            ("a double-click", lambda: page.double_click(320, 240))):
            for want in (True, False):
                toggle()
                wait_for("%s to make the full screen %s" % (how, "on" if want else "off"),
                         lambda: page.evaluate(full) == want, args.timeout)
        page.wait_for_screen("the title screen, no key typed by Alt+Enter", title_screen_problems)


def test_best_score_kept(args):
    """The best score lives in the browser between visits. A hiscore.txt put
    in the storage before a visit (best 0, lines ended by LF alone) gives the
    title's best; a letter delivered makes 10 the new best, which the game's
    own store saves on quitting (CR LF, as always); a new browser on the same
    profile shows it on the title."""
    profile = tempfile.mkdtemp(prefix="zarno-profile-")
    want = b"hi-score\r\n 10\r\n"
    try:
        with Browser(profile=profile) as browser:
            page = opened(args, browser)
            page.wait_for_screen("the title screen", title_screen_problems)
            wait_for("hiscore.txt stored", lambda: stored(page) == HIGH_SCORE_1000, args.timeout)
            put_stored(page, "hi-score\n 0\n")
            page.reload()
            page.wait_for_screen("the title screen with the best score 0",
                                 lambda s: title_screen_problems(s, high_score=0))
            def stage_one(player):
                screen, _ = player.wait("stage 1", lambda s, h: time_left(s) is not None)
                if screen.text(2, 1, 40) != " Score  00000000     Hi-Score  00000000 ":
                    raise Failure("stage 1 shows %r" % screen.text(2, 1, 40))

            def after_quit():
                # Quit with the score equal to the best, the game saved it: in its own CR LF form.
                wait_for("the rewritten hiscore.txt stored", lambda: stored(page) == b"hi-score\r\n 0\r\n",
                         args.timeout)
            games = deliver_a_within_six_games(page, Player(page, args.timeout), stage_one=stage_one,
                                               after_quit=after_quit)
            quit_game(page, score=10, high_score=10)
            wait_for("the new best stored", lambda: stored(page) == want, args.timeout)
        with Browser(profile=profile) as browser:  # a later visit: a new browser on the same profile
            page = opened(args, browser)
            page.wait_for_screen("the title screen of the next visit with the best score 10",
                                 lambda s: title_screen_problems(s, high_score=10))
            if stored(page) != want:
                raise Failure("the next visit's storage holds %r" % stored(page))
            print("delivered A in game %d; the next visit's title shows the best score 10" % games)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def test_best_kept_when_the_browser_is_killed(args):
    """A new best saved, and a second later every process of the browser
    killed (a phone ending it in the background, a laptop losing power),
    long before it would have put localStorage on disk: a new browser on the
    same profile shows the best, and has it in localStorage again."""
    profile = tempfile.mkdtemp(prefix="zarno-profile-")
    want = b"hi-score\r\n 10\r\n"
    try:
        with Browser(profile=profile) as browser:
            page = best_of_zero(args, browser)
            games = deliver_a_within_six_games(page, Player(page, args.timeout))
            quit_game(page, score=10, high_score=10)
            wait_for("the new best stored", lambda: stored(page) == want, args.timeout)
            time.sleep(1)
            pids = browser.pids()
            for pid in pids:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        with Browser(profile=profile) as browser:
            page = opened(args, browser)
            page.wait_for_screen("the title of the next browser with the best score 10",
                                 lambda s: title_screen_problems(s, high_score=10))
            wait_for("the best back in localStorage", lambda: stored(page) == want, args.timeout)
            print("delivered A in game %d, %d processes killed a second after the save; the next browser shows 10"
                  % (games, len(pids)))
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def test_two_pages_a_best_between(args):
    """Two tabs: the first started on the best 0; the second stores 5 (a best
    between the first tab's old one and its next); the first tab then
    delivers A. Its 10 is stored in both stores, and a new visit shows it:
    the first tab took in the second's 5 before its save, and its save
    then put 10 over it."""
    want = b"hi-score\r\n 10\r\n"
    with Browser() as browser:
        first = best_of_zero(args, browser)
        second = browser.new_page(args.cells)
        second.open(args.url)
        second.wait_for_screen("the second tab's title with the best score 0",
                               lambda s: title_screen_problems(s, high_score=0))
        put_stored(second, "hi-score\r\n 5\r\n")
        first.to_front()
        games = deliver_a_within_six_games(first, Player(first, args.timeout))
        quit_game(first, score=10, high_score=10)
        time.sleep(2)  # the stores of a second and more: each pause may store a save
        if stored(first) != want or stored_lasting(first) != want:
            raise Failure("after the first tab's 10 localStorage holds %r, IndexedDB %r" % (
                stored(first), stored_lasting(first)))
        first.reload()
        first.wait_for_screen("the title of a new visit with the best score 10",
                              lambda s: title_screen_problems(s, high_score=10))
        print("the first tab's 10 stored over the second tab's 5 (A delivered in game %d)" % games)


def test_lock_held_by_another_tab(args):
    """Another tab holds the lock of hiscore.txt and never lets it go (a tab
    stopped part way through its store); the first tab delivers A. Its 10
    still reaches IndexedDB a few seconds later, and the console says the
    lock was given up."""
    want = b"hi-score\r\n 10\r\n"
    with Browser() as browser:
        first = best_of_zero(args, browser)
        second = browser.new_page(args.cells)
        second.open(args.url)
        second.evaluate("navigator.locks.request('zarno/hiscore.txt', () => new Promise(() => {})), 0")
        first.to_front()
        games = deliver_a_within_six_games(first, Player(first, args.timeout))
        quit_game(first, score=10, high_score=10)
        wait_for("IndexedDB holding 10 though the other tab holds the lock",
                 lambda: stored_lasting(first) == want, args.timeout)
        first.pump()
        said = [text for kind, text in first.console if "held hiscore.txt" in text]
        if not said or stored(first) != want:
            raise Failure("localStorage holds %r; the console said %s" % (stored(first), first.console))
        print("10 stored past the other tab's lock (A delivered in game %d); console: %s" % (games, said[0]))


def best_of_zero(args, browser):
    """A page whose storage holds hiscore.txt with the best score 0 (lines
    ended by LF alone), its title showing it."""
    page = opened(args, browser)
    page.wait_for_screen("the title screen", title_screen_problems)
    wait_for("hiscore.txt stored", lambda: stored(page) == HIGH_SCORE_1000, args.timeout)
    put_stored(page, "hi-score\n 0\n")
    page.reload()
    page.wait_for_screen("the title screen with the best score 0", lambda s: title_screen_problems(s, high_score=0))
    return page


def test_two_pages_one_storage(args):
    """Two tabs on one storage, both started with the best score 0. B
    delivers A: the storage holds 10. A, still showing 0, ends a game at 0,
    which equals its best and so is saved: the storage keeps 10, and A's
    title goes on showing the 0 it holds. A new visit then shows 10."""
    want = b"hi-score\r\n 10\r\n"
    with Browser() as browser:
        first = best_of_zero(args, browser)
        second = browser.new_page(args.cells)
        second.open(args.url)
        # The tab played in is the one in front: a tab behind has its
        # timers slowed by the browser, and the game with them.
        second.to_front()
        second.wait_for_screen("the second tab's title with the best score 0",
                               lambda s: title_screen_problems(s, high_score=0))
        games = deliver_a_within_six_games(second, Player(second, args.timeout))
        quit_game(second, score=10, high_score=10)
        wait_for("the second tab's best stored", lambda: stored(second) == want, args.timeout)

        first.to_front()
        start_game(first, first=True)
        wait_for_stage_one_at(first, high_score=0)
        quit_game(first, score=0, high_score=0)
        time.sleep(2)  # the stores of a second and more: each pause may store a save
        if stored(first) != want:
            raise Failure("after the first tab's game at 0 the storage holds %r, not %r" % (stored(first), want))
        first.wait_for_screen("the first tab's title, still with its own best 0",
                              lambda s: title_screen_problems(s, high_score=0))
        first.reload()
        first.wait_for_screen("the title of a new visit with the best score 10",
                              lambda s: title_screen_problems(s, high_score=10))
        print("the second tab's best 10 kept through the first tab's game at 0 (game %d delivered)" % games)


def wait_for_stage_one_at(page, high_score):
    """Stage 1 has begun, its score row showing the best score given."""
    row = " Score  00000000     Hi-Score  %08d " % high_score
    page.wait_for_screen("stage 1 with the best score %d" % high_score,
                         lambda s: [] if s.text(2, 1, 40) == row and time_left(s) is not None else
                         ["row 2 reads %r" % s.text(2, 1, 40)])


FILL_STORAGE = """(() => {
    let n = 0;
    for (let size = 1 << 20; size >= 1; size = size >> 1) {
        const chunk = "x".repeat(size);
        for (;;) {
            try { localStorage.setItem("filler/" + n, chunk); ++n; } catch (e) { break; }
        }
    }
    // The last few bytes: the first value grown a character at a time.
    let first = localStorage.getItem("filler/0");
    for (;;) {
        try { localStorage.setItem("filler/0", first + "x"); first += "x"; } catch (e) { break; }
    }
    return n;
})()"""


def test_storage_full_then_room(args):
    """A save the storage refused for want of room is stored once there is
    room again, without another save: the storage is filled to the last
    byte, a game ends on the best score 0 (saved in the game's own CR LF
    form), the storage keeps the old LF form; room is made, and the save
    reaches the storage at the next pauses."""
    with Browser() as browser:
        page = best_of_zero(args, browser)
        fillers = page.evaluate(FILL_STORAGE)
        start_game(page, first=True)
        wait_for_stage_one_at(page, high_score=0)
        quit_game(page, score=0, high_score=0)
        time.sleep(1.5)
        if stored(page) != b"hi-score\n 0\n":
            raise Failure("with the storage full it holds %r" % stored(page))
        page.pump()
        if not [text for kind, text in page.console if "refused" in text]:
            raise Failure("the console said nothing of the refused write: %s" % page.console)
        page.evaluate("for (let i = 0; i < %d; ++i) localStorage.removeItem('filler/' + i); 0" % fillers)
        wait_for("the refused save stored once there is room",
                 lambda: stored(page) == b"hi-score\r\n 0\r\n", args.timeout)
        print("%d fillers made the storage refuse the save; stored once they were gone" % fillers)


def test_leave_and_come_back(args):
    """Escape on the title ends the program: the picture goes black and the
    page says the game has ended and how to play again. A key then starts
    the game again, with the best score it had kept."""
    with Browser() as browser:
        page = opened(args, browser)
        page.wait_for_screen("the title screen", title_screen_problems)
        page.key("Escape")
        wait_for("the program to end", lambda: page.evaluate("!!Module.zarnoEnded"), args.timeout)
        ended_page_problems(page, "after Escape on the title")
        time.sleep(0.6)  # keys of the leaving itself are not taken for a new start
        page.evaluate("window.zarnoBeforeReload = true")
        page.key("space")
        wait_for("the page to start again", lambda: page.evaluate(
            "!window.zarnoBeforeReload && !!window.zarnoFirstPicture"), args.timeout)
        page.wait_for_screen("the title screen again", title_screen_problems)


def test_storage_unavailable(args):
    """Without browser storage the game plays with the best score 1000 and
    says so once on the console, however many saves it makes."""
    with Browser() as browser:
        page = browser.page(args.cells)
        page.before_load("Object.defineProperty(window, 'localStorage', {get() {"
                         " throw new DOMException('storage is off', 'SecurityError'); }});")
        page.open(args.url)
        page.wait_for_screen("the title screen", title_screen_problems)
        start_game(page, first=True)
        wait_for_stage_one(Player(page, args.timeout))
        quit_game(page)
        page.pump()
        said = [text for kind, text in page.console if "storage" in text]
        if len(said) != 1:
            raise Failure("the console said %s, not one word about the storage" % page.console)
        print("console: %s" % said[0])


BLOCKED_DB = ("Object.defineProperty(window, 'indexedDB', {get() {"
              " throw new DOMException('storage is off', 'SecurityError'); }});")
FAILING_DB = ("indexedDB.open = function() { const r = {}; setTimeout(() => {"
              " r.error = new DOMException('no room', 'QuotaExceededError'); r.onerror && r.onerror(); }, 0);"
              " return r; };")
NO_STORAGE = ("Object.defineProperty(window, 'localStorage', {get() {"
              " throw new DOMException('storage is off', 'SecurityError'); }});")


def test_storage_blocked_or_holding_garbage(args):
    """IndexedDB blocked, failing, both stores blocked, or holding what no
    save of the game wrote: the game starts with the best it can read and
    plays; each blocked store is said once on the console."""
    garbage = "\u00ff\u0000garbage, \"and\" more"
    cases = [  # what, script before the page, stored (localStorage, IndexedDB), title's best, console lines
        ("IndexedDB blocked", BLOCKED_DB, None, 1000, 1),
        ("IndexedDB failing", FAILING_DB, None, 1000, 1),
        ("both stores blocked", BLOCKED_DB + NO_STORAGE, None, 1000, 2),
        ("garbage in both", None, (garbage, {"not": "text"}), 0, 0),
        ("garbage in IndexedDB alone", None, ("hi-score\r\n 7\r\n", "hi-score\r\n&Hzz"), 7, 0),
    ]
    for what, script, held, high_score, said in cases:
        with Browser() as browser:
            page = browser.page(args.cells)
            if script:
                page.before_load(script)
            page.open(args.url)
            page.wait_for_screen("the title screen (%s)" % what, title_screen_problems)
            if held:
                local, lasting = held
                page.evaluate("localStorage.setItem('zarno/hiscore.txt', %s)" % json.dumps(local))
                page.evaluate(PUT_LASTING_VALUE % json.dumps(lasting), wait=True)
                page.reload()
                page.wait_for_screen("the title with the best score %d (%s)" % (high_score, what),
                                     lambda s: title_screen_problems(s, high_score=high_score))
            start_game(page, first=True)
            wait_for_stage_one_at(page, high_score)
            quit_game(page, high_score=high_score)
            page.pump()
            lines = [text for kind, text in page.console if "ZARNO" in text]
            if len(lines) != said:
                raise Failure("%s: the console said %s, not %d lines" % (what, lines, said))
            print("%s: played; console %s" % (what, lines))


def add_arguments(parser):
    parser.add_argument("--site", required=True, help="the built page: build-web/site")
    parser.add_argument("--cells", required=True, help="zarno_screen_cells")


def run(test, args):
    """The test with the page served from the built site (tests of this file
    and of app_tests.py)."""
    args.cells = os.path.abspath(args.cells)
    if not os.path.exists(os.path.join(args.site, "index.html")):
        raise Failure("no page in %s: build it with sh tools/web.sh build" % args.site)
    built, tree = site_build(args.site), source_stamp()
    if built != tree:
        raise Failure("the page in %s was built from other sources (stamp %s, the tree's is %s): build it again"
                      " with sh tools/web.sh build" % (args.site, built, tree))
    with Server(args.site) as server:
        args.url = server.url
        test(args)


def main():
    return run_test_script(globals(), [__name__, "app_tests", "touch_sizes", "page_messages", "update_tests"],
                           add_arguments, run)


if __name__ == "__main__":
    sys.exit(main())
