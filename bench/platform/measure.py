#!/usr/bin/env python3
"""The platform's figures: the game under Xvfb as players run it, zarnow in
a 320x240 window and zarno full screen at 1920x1080 and 3840x2160, each with
SDL's software renderer (SDL_RENDER_DRIVER=software
SDL_FRAMEBUFFER_ACCELERATION=0) and with no SDL variable set (what a player
gets), beside a bare SDL2 loop measured in the same run.

    python3 bench/platform/measure.py [--build build] [--window 10]

Build first (cmake --build BUILD builds zarno, zarnow, their trace builds in
bench/platform/trace, zarno_bare_loop and zarno_screen_cells). Each run plays
the same script: the title screen (waiting for a key), then space, any key,
and stage 1 with the hoist idle once the truck has halted, then with the
hoist moving every frame (right and left held in turn at the top). CPU is
the game's time on a core (all its threads, /proc/<pid>/task/*/schedstat,
nanoseconds) per second of wall time over each window, and the X server's
beside it, the same way (without the one screenshot the script takes in the
moving window). Full screen runs under a window manager (evilwm), as on a
desktop; its start is timed under openbox too. Peak memory is VmHWM; one
more run at 5000x5000 shows how it grows with the screen, and zarnow's
title is timed on SDL's offscreen and dummy drivers with no X server, where
the game sleeps itself. Presents, frame periods and the time from exec to
the first picture come from the trace builds, whose SDL backend writes a
line for every present and every pause.
"""

import argparse
import collections
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "window"))

from first_picture import ScreenLooker, first_picture_time  # noqa: E402
from run_window_test import title_screen_problems  # noqa: E402
from no_display_test import start as start_without_display  # noqa: E402
from xsession import Failure, Game, Xvfb, cost_over, cpu_ns, wait_for  # noqa: E402

# name: (program, Xvfb size, window manager)
DISPLAYS = {
    "320x240 window": ("zarnow", (1280, 1024), False),
    "1920x1080 full": ("zarno", (1920, 1080), True),
    "3840x2160 full": ("zarno", (3840, 2160), True),
}
WINDOW = "320x240 window"
RENDERERS = {
    "software": {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"},
    "default": {"SDL_RENDER_DRIVER": None, "SDL_FRAMEBUFFER_ACCELERATION": None},
}
HOLD = 2.4  # seconds a direction is held: about 27 frames, less than the rail is long


def cpu_ticks(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def peak_memory_mb(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    return float("nan")


class CpuWindow:
    """CPU per second of wall time between start() and stop(), of the game
    and of the X server; spans passed to leave_out() are not counted."""

    def __init__(self, pid, server_pid):
        self.pid, self.server_pid = pid, server_pid
        self.left_out = {"wall": 0.0, "server": 0}

    def start(self):
        self.t0, self.ns0, self.ticks0 = time.monotonic(), cpu_ns(self.pid), cpu_ticks(self.pid)
        self.server0 = cpu_ns(self.server_pid)
        return self

    def leave_out(self, work):
        t, game, server = time.monotonic(), cpu_ns(self.pid), cpu_ns(self.server_pid)
        result = work()
        self.left_out["wall"] += time.monotonic() - t
        self.left_out["server"] += cpu_ns(self.server_pid) - server
        self.left_out.setdefault("game", 0)
        self.left_out["game"] += cpu_ns(self.pid) - game
        return result

    def stop(self):
        wall = time.monotonic() - self.t0
        self.t1 = self.t0 + wall
        counted = wall - self.left_out["wall"]
        game = cpu_ns(self.pid) - self.ns0 - self.left_out.get("game", 0)
        self.percent = 100 * game / 1e9 / counted
        self.tick_percent = 100 * (cpu_ticks(self.pid) - self.ticks0) / os.sysconf("SC_CLK_TCK") / wall
        self.server_percent = 100 * (cpu_ns(self.server_pid) - self.server0 - self.left_out["server"]) / 1e9 / counted
        return self


def hoist_column(screen):
    """Column of the hoist's head (the ┴ between its claws' hinges), or None."""
    for row in screen.rows[2:28]:
        if "┴" in row:
            return row.index("┴") + 1
    return None


def field(screen):
    return "\n".join(screen.rows[2:28])


def play_script(game, server, window_seconds):
    """Runs the script; returns the CPU windows and where the hoist went."""
    result = {}
    Window = lambda pid: CpuWindow(pid, server.process.pid)  # noqa: E731,N806
    game.wait_for_window()
    game.wait_for_screen("the title screen", title_screen_problems)
    result["title"] = Window(game.process.pid).start()
    time.sleep(window_seconds)
    result["title"].stop()

    game.key("space")
    game.wait_for_screen("the instructions", lambda s: [] if title_screen_problems(s) else ["still the title"])
    game.key("Return")
    game.wait_for_screen("stage 1", lambda s: [] if s.text(29, 2, 5) == "Time " and "Stage" in s.rows[28]
                         else ["no status line"])
    # The truck drives in and halts; then nothing moves on the field.
    previous = {"field": None, "since": time.monotonic()}

    def field_still(screen):
        now = time.monotonic()
        if field(screen) != previous["field"]:
            previous["field"], previous["since"] = field(screen), now
        return [] if now - previous["since"] >= 1.0 else ["the field still moves"]
    still = game.wait_for_screen("the truck to halt", field_still, timeout=60)
    start_column = hoist_column(still)

    result["idle"] = Window(game.process.pid).start()
    time.sleep(window_seconds)
    result["idle"].stop()

    result["moving"] = Window(game.process.pid).start()
    columns = []
    direction = 0
    while time.monotonic() - result["moving"].t0 < window_seconds:
        key = ("Right", "Left")[direction % 2]
        game.key_down(key)
        time.sleep(max(0.0, min(HOLD, window_seconds - (time.monotonic() - result["moving"].t0))))
        game.key_up(key)
        direction += 1
        if direction == 1:
            shot = result["moving"].leave_out(game.screenshot)
            columns.append(hoist_column(shot) if shot else None)
    result["moving"].stop()
    result["hoist"] = (start_column, columns[0] if columns else None)
    result["peak_mb"] = peak_memory_mb(game.process.pid)

    # On a busy machine an Escape now and then does not bring the box up
    # (seen only with the software renderer full screen): it is pressed again.
    for attempt in range(5):
        game.key("Escape")
        try:
            game.wait_for_screen("the quit box", lambda s: [] if "QUIT? [Y/N]" in str(s) else ["no quit box"],
                                 timeout=5)
            break
        except Failure:
            if attempt == 4:
                raise
            result["escapes_again"] = result.get("escapes_again", 0) + 1
    game.key("y")
    game.wait_for_screen("the title screen again", title_screen_problems)
    game.key("Escape")
    result["exit"] = game.wait_for_exit()
    return result


def read_trace(path):
    """The presents (start, seconds), the pauses (now, deadline) and how the
    picture reached the window."""
    presents, waits, picture_path = [], [], "?"
    for line in open(path):
        parts = line.split()
        if len(parts) == 2 and parts[0] == "path":
            picture_path = parts[1]
        if len(parts) == 3 and parts[0] == "present":
            presents.append((float(parts[1]), float(parts[2])))
        elif len(parts) == 3 and parts[0] == "wait":
            waits.append((float(parts[1]), float(parts[2])))
    return presents, waits, picture_path


def percentile(values, p):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def programs(args, display):
    name = DISPLAYS[display][0]
    return os.path.join(args.build, name), os.path.join(args.build, "bench", "platform", "trace", name)


def measure_game(args, display, renderer):
    env = RENDERERS[renderer]
    name, (width, height), window_manager = DISPLAYS[display]
    program, trace_program = programs(args, display)
    figures = {}
    with Xvfb(width, height, window_manager=window_manager) as x, \
            Game(x, program, args.cells, env=env, timeout=args.timeout) as game:
        run = play_script(game, x, args.window)
    figures.update({"title": run["title"], "idle": run["idle"], "moving": run["moving"],
                    "peak_mb": run["peak_mb"], "hoist": run["hoist"], "exit": run["exit"],
                    "escapes_again": run.get("escapes_again", 0)})

    with tempfile.TemporaryDirectory() as scratch:
        trace = os.path.join(scratch, "trace.txt")
        with Xvfb(width, height, window_manager=window_manager) as x, \
                Game(x, trace_program, args.cells, name=name, env=env, timeout=args.timeout,
                     stderr_path=trace) as game:
            run = play_script(game, x, args.window)
            exec_time = game.started
        presents, waits, figures["path"] = read_trace(trace)
    measured = [(run["title"].t0, run["title"].t1), (run["idle"].t0, run["idle"].t1),
                (run["moving"].t0, run["moving"].t1)]
    inside = lambda t: any(a <= t <= b for a, b in measured)  # noqa: E731
    figures["presents"] = [d for s, d in presents if inside(s)]
    figures["moving_presents"] = sum(1 for s, _ in presents if run["moving"].t0 <= s <= run["moving"].t1)
    figures["idle_presents"] = sum(1 for s, _ in presents if run["idle"].t0 <= s <= run["idle"].t1)
    figures["title_waits"] = sum(1 for now, _ in waits if run["title"].t0 <= now <= run["title"].t1)
    frame_waits = [now for now, deadline in waits if 0.08 <= deadline - now <= 0.1]
    periods = []
    for a, b in ((run["idle"].t0, run["idle"].t1), (run["moving"].t0, run["moving"].t1)):
        starts = [t for t in frame_waits if a <= t <= b]
        periods += [later - earlier for earlier, later in zip(starts, starts[1:])]
    figures["periods"] = periods
    figures["first_present"] = presents[0][0] + presents[0][1] - exec_time if presents else float("nan")
    # Full screen is something the window manager grants: the start is
    # timed under both kinds, one that draws no frames and one that does.
    managers = [window_manager] if not window_manager else ["evilwm", "openbox"]
    figures["first_pictures"] = {m: measure_first_picture(args, display, renderer, m) for m in managers}
    figures["first_picture"] = {m: statistics.median(t) for m, t in figures["first_pictures"].items()}
    return figures


FIRST_PICTURE_RUNS = 5


# The X server's depths the window's start is timed at, beside 24 bits.
DEPTHS = (16, 24, 30)


def measure_depths(args):
    """zarnow's exec to exact title on X servers of each of DEPTHS, with each
    renderer: {renderer: {depth: times}}. A renderer the player names may be
    one that cannot be had at some depth (SDL's software renderer at 30
    bits): its start there is timed too."""
    return {r: {d: measure_first_picture(args, WINDOW, r, False, depth=d) for d in DEPTHS} for r in RENDERERS}


def measure_first_picture(args, display, renderer, window_manager, runs=FIRST_PICTURE_RUNS, depth=24):
    """Seconds from exec to the first look from outside that shows the exact
    title screen where it settles, for each of the runs (one X server of that
    depth, and the window manager named, if any, for all of them)."""
    _, (width, height), _ = DISPLAYS[display]
    program = programs(args, display)[0]
    if display == WINDOW:  # the window, centred on a screen without a window manager
        place = (1, (width - 320) // 2, (height - 240) // 2)
    else:
        factor = min(width // 320, height // 240)
        place = (factor, (width - 320 * factor) // 2, (height - 240 * factor) // 2)
    times = []
    with Xvfb(width, height, depth=depth, window_manager=window_manager) as x:
        looker = ScreenLooker(x.display)
        looker.paint_black(width, height)
        looker.close()
        for _ in range(runs):
            game = Game(x, program, args.cells, env=RENDERERS[renderer], timeout=args.timeout)

            def start():
                game.__enter__()
                return game.started

            def settled():
                # The window is read on its own: the screen's decoder takes
                # a picture to fill the screen.
                if display == WINDOW and game.window is None:
                    game.window = game.shown_window()
                    if game.window is None:
                        return False
                screen = game.screenshot(root=display != WINDOW)
                where = place if display != WINDOW else (1, 0, 0)
                return screen is not None and not title_screen_problems(screen) and \
                    (screen.factor, screen.left, screen.top) == where
            try:
                times.append(first_picture_time(x, start, place, settled))
                game.wait_for_window()
                game.key("Escape")
                game.wait_for_exit()
            finally:
                game.__exit__(None, None, None)
    return times


def measure_large(args, renderer, size=(5000, 5000)):
    """Peak memory of zarno full screen on a 5000x5000 screen, through the whole script."""
    with Xvfb(*size, window_manager=True) as x, \
            Game(x, programs(args, "1920x1080 full")[0], args.cells, env=RENDERERS[renderer],
                 timeout=args.timeout) as game:
        run = play_script(game, x, 2)
    return run["peak_mb"]


HUGE = 32767  # the largest window X has


def measure_huge_window(args, renderer):
    """Peak memory of zarnow with its window made 32767x32767 (on a screen
    of the usual size, which shows a corner of it): the title, the
    instructions and a few seconds of play with the hoist moving, each
    drawn whole at factor 102. A window that size cannot be screenshot, so
    the keys go in blind, a second apart."""
    with Xvfb() as x, Game(x, programs(args, WINDOW)[0], args.cells, env=RENDERERS[renderer],
                           timeout=args.timeout) as game:
        game.wait_for_window()
        game.wait_for_screen("the title screen", title_screen_problems)
        x.run(["xdotool", "windowmove", game.window, "0", "0"])
        x.run(["xdotool", "windowsize", game.window, str(HUGE), str(HUGE)])
        for key in ("a", "space", "Return"):
            time.sleep(1.5)
            game.key(key)
        time.sleep(1.5)
        game.key_down("Right")
        time.sleep(2)
        game.key_up("Right")
        time.sleep(0.5)
        if not game.alive():
            raise Failure("zarnow ended in a %dx%d window" % (HUGE, HUGE))
        return peak_memory_mb(game.process.pid)


# SDL's drivers with no input of their own, on which the game sleeps itself
# while a screen waits for a key (no X server, no compositor).
NO_X_DRIVERS = ("offscreen", "dummy")
TitleCost = collections.namedtuple("TitleCost", "percent wakes")


def measure_no_x_driver(args, driver):
    """zarnow's title screen on one of NO_X_DRIVERS: its share of a core and
    its wake-ups a second (a TitleCost)."""
    with tempfile.TemporaryDirectory() as directory, tempfile.TemporaryDirectory() as runtime_dir:
        process = start_without_display(os.path.abspath(programs(args, WINDOW)[0]),
                                        {"DISPLAY": None, "SDL_VIDEODRIVER": driver}, directory, runtime_dir,
                                        subprocess.DEVNULL)
        try:
            # The best is saved once the title is drawn; a second later it has settled.
            wait_for("the title on the %s driver" % driver,
                     lambda: os.path.exists(os.path.join(directory, "hiscore.txt")), args.timeout)
            time.sleep(1)
            cost = TitleCost(*cost_over(process.pid, args.window))
            if process.poll() is not None:
                raise Failure("zarnow ended on the %s driver" % driver)
            return cost
        finally:
            process.kill()
            process.wait()


def measure_bare(args, renderer):
    with Xvfb() as x, Game(x, args.bare, args.cells, env=RENDERERS[renderer], timeout=args.timeout) as loop:
        loop.wait_for_window()
        wait_for("the loop's first picture", lambda: cpu_ns(loop.process.pid) > 0, args.timeout)
        time.sleep(1)
        window = CpuWindow(loop.process.pid, x.process.pid).start()
        time.sleep(args.window)
        window.stop()
        return {"cpu": window, "peak_mb": peak_memory_mb(loop.process.pid)}


def both(window):
    """The game's and the X server's CPU together."""
    return window.percent + window.server_percent


def ms(seconds):
    return "%.2f ms" % (seconds * 1000)


def cpu(window):
    return "%.3f%%" % window.percent


def table(header, rows):
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda cells: "| " + " | ".join(str(c).ljust(w) for c, w in zip(cells, widths)) + " |"  # noqa: E731
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))


def report(results, bare, large, drivers, extra=()):
    """Prints the figures of every display and renderer, with ratios to the
    window's in the same run, then every target with its verdict; extra rows
    (figure, target, value, verdict) follow the platform's targets."""
    results = dict(results)
    depths = results.pop(DEPTHS, {})
    rows = []
    for (display, renderer), r in results.items():
        window = results[(WINDOW, renderer)]
        ratio = lambda part: "" if display == WINDOW else " (%.2fx)" % (  # noqa: E731
            r[part].percent / max(window[part].percent, 1e-9))
        with_x = lambda part: "%.3f%%%s" % (both(r[part]), "" if display == WINDOW else " (%.2fx)" % (  # noqa: E731
            both(r[part]) / max(both(window[part]), 1e-9)))
        rows.append([display, renderer, cpu(r["title"]) + ratio("title"), cpu(r["idle"]) + ratio("idle"),
                     cpu(r["moving"]) + ratio("moving"),
                     "%.3f / %.3f / %.3f%%" % (r["title"].server_percent, r["idle"].server_percent,
                                               r["moving"].server_percent),
                     with_x("moving"),
                     "%s / %s" % (ms(statistics.median(r["presents"])), ms(percentile(r["presents"], 99))),
                     "%s / %s" % (ms(statistics.median(r["periods"])), ms(percentile(r["periods"], 99))),
                     " / ".join(ms(t) for t in r["first_picture"].values()), "%.1f MB" % r["peak_mb"]])
    for renderer, b in bare.items():
        rows.append(["bare SDL2 loop, 320x240", renderer, "", "", cpu(b["cpu"]), "%.3f%%" % b["cpu"].server_percent,
                     "%.3f%%" % both(b["cpu"]), "", "", "", "%.1f MB" % b["peak_mb"]])
    for (what, renderer), peak in large.items():
        rows.append([what, renderer, "", "", "", "", "", "", "", "", "%.1f MB" % peak])
    table(["display", "renderer", "CPU title", "play, hoist idle", "play, hoist moving",
           "X server: title / idle / moving", "moving, game + X server", "present p50 / p99", "frame period p50 / p99", "exec to picture",
           "peak RSS"], rows)
    print("CPU: the game's share of one core (schedstat), and with the X server's added; in parentheses the ratio "
          "to the 320x240 window's figure with the same renderer in this run. Exec to picture: the median of %d "
          "starts, timed to the first look from outside that shows the title as it settles; full screen under evilwm / "
          "openbox." % FIRST_PICTURE_RUNS)
    for driver, cost in drivers.items():
        print("title screen on SDL's %s driver, no X server: %s of a core, %.1f wake-ups a second" % (
            driver, cpu(cost), cost.wakes))
    for (display, renderer), r in results.items():
        start, after = r["hoist"]
        print("%s, %s: picture by %s; first present done %s after exec (trace); %d presents in the moving window, "
              "%d in the idle one, %d pauses in the title's; "
              "%d frame periods; hoist column %s, then %s after holding right; exit code %s; Escape pressed again "
              "%d times; exec to picture %s" % (
                  display, renderer, r["path"], ms(r["first_present"]), r["moving_presents"], r["idle_presents"],
                  r["title_waits"],
                  len(r["periods"]), start, after, r["exit"], r["escapes_again"],
                  "; ".join("%s%s ms" % ("" if m is False else m + " ", " / ".join("%.0f" % (t * 1000) for t in times))
                            for m, times in r["first_pictures"].items())))
    print()

    checks = []

    def check(figure, target, value, ok):
        checks.append([figure, target, value, "meets" if ok else "MISSES"])

    for (display, renderer), r in results.items():
        where = "%s, %s" % (display, renderer)
        check("CPU, title screen: " + where, "<= 0.05%", cpu(r["title"]), r["title"].percent <= 0.05)
        if display != WINDOW and renderer == "default":
            window = results[(WINDOW, renderer)]
            check("CPU, hoist idle: " + where, "<= 0.15%", cpu(r["idle"]), r["idle"].percent <= 0.15)
            rel = r["moving"].percent / max(window["moving"].percent, 1e-9)
            check("CPU, hoist moving: " + where, "<= 0.6%, <= 1.3x the window",
                  "%s, %.2fx" % (cpu(r["moving"]), rel), r["moving"].percent <= 0.6 and rel <= 1.3)
            rel_x = both(r["moving"]) / max(both(window["moving"]), 1e-9)
            check("CPU with the X server, hoist moving: " + where, "<= 1.3x the window",
                  "%.3f%%, %.2fx" % (both(r["moving"]), rel_x), rel_x <= 1.3)
        if display == WINDOW:
            p50 = statistics.median(r["presents"])
            check("present, median: " + where, "<= 0.4 ms", ms(p50), p50 <= 0.0004)
        period = statistics.median(r["periods"])
        spread = percentile(r["periods"], 99) - period
        check("frame period: " + where, "median 90-91 ms, p99 within 3 ms", "%s, +%s" % (ms(period), ms(spread)),
              0.090 <= period <= 0.091 and spread <= 0.003)
        for manager, first in r["first_picture"].items():
            check("exec to first picture (median of %d): %s%s" % (
                FIRST_PICTURE_RUNS, where, "" if manager is False else ", " + manager), "<= 60 ms", ms(first),
                first <= 0.060)
    for display, limit in ((WINDOW, 16), ("3840x2160 full", 24)):
        if (display, "default") not in results:  # left out by --displays
            continue
        peak = results[(display, "default")]["peak_mb"]
        check("peak RSS: %s, default" % display, "<= %d MB" % limit, "%.1f MB" % peak, peak <= limit)
    for driver, cost in drivers.items():
        check("CPU, title screen: SDL's %s driver" % driver, "<= 0.1%", cpu(cost), cost.percent <= 0.1)
    for (what, renderer), peak in large.items():
        if renderer == "default":
            check("peak RSS: %s, default" % what, "<= 24 MB", "%.1f MB" % peak, peak <= 24)
    for renderer, by_depth in depths.items():
        base = statistics.median(by_depth[24])
        print("exec to exact title of zarnow by the X server's depth, %s renderer, median of %d: %s" % (
            renderer, FIRST_PICTURE_RUNS, ", ".join(
                "%d bits %s (%.2fx the 24-bit figure)" % (d, ms(statistics.median(t)), statistics.median(t) / base)
                for d, t in by_depth.items())))
        for d, t in by_depth.items():
            if d != 24:
                rel = statistics.median(t) / base
                check("exec to first picture at depth %d: %s, %s" % (d, WINDOW, renderer), "<= 1.3x at depth 24",
                      "%s, %.2fx" % (ms(statistics.median(t)), rel), rel <= 1.3)
    for figure, target, value, verdict in extra:
        checks.append([figure, target, value, verdict])
    table(["figure", "target", "measured", "verdict"], checks)


def again_on_failure(measure):
    """A run that failed on a machine busy with other work is run once more."""
    try:
        return measure()
    except Failure as failure:
        print("failed, once more: %s" % str(failure).splitlines()[0], file=sys.stderr, flush=True)
        return measure()


def measure_all(args):
    try:
        bare = {r: measure_bare(args, r) for r in RENDERERS}
        results = {}
        for d in args.displays:
            for r in RENDERERS:
                print("measuring %s, %s renderer" % (d, r), file=sys.stderr, flush=True)
                results[(d, r)] = again_on_failure(lambda: measure_game(args, d, r))
        large = {}
        if len(args.displays) == len(DISPLAYS):
            for r in RENDERERS:
                large[("5000x5000 full", r)] = measure_large(args, r)
                large[("%dx%d window" % (HUGE, HUGE), r)] = measure_huge_window(args, r)
        drivers = {d: measure_no_x_driver(args, d) for d in NO_X_DRIVERS}
        results[DEPTHS] = measure_depths(args)
        return results, bare, large, drivers
    except Failure as failure:
        sys.exit("measuring failed: %s" % failure)


def parse_args(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--window", type=float, default=10, help="seconds of each CPU window")
    parser.add_argument("--timeout", type=float, default=60, help="seconds any one wait may take")
    parser.add_argument("--displays", nargs="+", default=list(DISPLAYS), choices=list(DISPLAYS) + ["none"],
                        help="the displays to measure (the window's always)")
    args = parser.parse_args(argv)
    args.displays = [WINDOW] + [d for d in args.displays if d in DISPLAYS and d != WINDOW]
    args.bare = os.path.join(args.build, "bench", "platform", "zarno_bare_loop")
    args.cells = os.path.join(args.build, "zarno_screen_cells")
    needed = [args.bare, args.cells] + [p for d in DISPLAYS for p in programs(args, d)]
    for path in needed:
        if not os.access(path, os.X_OK):
            sys.exit("%s is missing: build first (cmake --build %s)" % (path, args.build))
    return args


def main():
    report(*measure_all(parse_args()))


if __name__ == "__main__":
    main()
