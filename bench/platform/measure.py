#!/usr/bin/env python3
"""The platform's figures: zarnow under Xvfb, measured with SDL's software
renderer (SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0) and
with the default renderer beside it, and a bare SDL2 loop for comparison.

    python3 bench/platform/measure.py [--build build] [--window 10]

Build first (cmake --build BUILD builds zarnow, bench/platform/trace/zarnow,
zarno_bare_loop and zarno_screen_cells). Each run plays the same script:
the title screen (its 10 ms key poll), then space, any key, and stage 1 with
the hoist idle once the truck has halted, then with the hoist moving every
frame (right and left held in turn at the top). CPU is the game's time on a
core (all its threads, /proc/<pid>/task/*/schedstat, nanoseconds) per second
of wall time over each window; /proc/<pid>/stat's utime+stime (10 ms ticks)
is printed beside it. Peak memory is VmHWM. Presents, frame periods and the
time from exec to the first picture come from the trace build, whose SDL
backend writes a line for every present and every pause.
"""

import argparse
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "window"))

from run_window_test import title_screen_problems  # noqa: E402
from xsession import Failure, Game, Xvfb, wait_for  # noqa: E402

RENDERERS = {
    "software": {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"},
    "default": {"SDL_RENDER_DRIVER": None, "SDL_FRAMEBUFFER_ACCELERATION": None},
}
HOLD = 2.4  # seconds a direction is held: about 27 frames, less than the rail is long


def cpu_ns(pid):
    """Nanoseconds on a core so far, all threads of the process."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def cpu_ticks(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def peak_memory_mb(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    return float("nan")


class Window:
    """CPU per second of wall time between start() and stop()."""

    def __init__(self, pid):
        self.pid = pid

    def start(self):
        self.t0, self.ns0, self.ticks0 = time.monotonic(), cpu_ns(self.pid), cpu_ticks(self.pid)
        return self

    def stop(self):
        wall = time.monotonic() - self.t0
        self.t1 = self.t0 + wall
        self.percent = 100 * (cpu_ns(self.pid) - self.ns0) / 1e9 / wall
        self.tick_percent = 100 * (cpu_ticks(self.pid) - self.ticks0) / os.sysconf("SC_CLK_TCK") / wall
        return self


def hoist_column(screen):
    """Column of the hoist's head (the ┴ between its claws' hinges), or None."""
    for row in screen.rows[2:28]:
        if "┴" in row:
            return row.index("┴") + 1
    return None


def field(screen):
    return "\n".join(screen.rows[2:28])


def play_script(game, window_seconds):
    """Runs the script; returns the CPU windows and where the hoist went."""
    result = {}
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
        time.sleep(min(HOLD, window_seconds - (time.monotonic() - result["moving"].t0)))
        game.key_up(key)
        direction += 1
        if direction == 1:
            shot = game.screenshot()
            columns.append(hoist_column(shot) if shot else None)
    result["moving"].stop()
    result["hoist"] = (start_column, columns[0] if columns else None)
    result["peak_mb"] = peak_memory_mb(game.process.pid)

    game.key("Escape")
    game.wait_for_screen("the quit box", lambda s: [] if "QUIT? [Y/N]" in str(s) else ["no quit box"])
    game.key("y")
    game.wait_for_screen("the title screen again", title_screen_problems)
    game.key("Escape")
    result["exit"] = game.wait_for_exit()
    return result


def read_trace(path):
    presents, waits = [], []
    for line in open(path):
        parts = line.split()
        if len(parts) == 3 and parts[0] == "present":
            presents.append((float(parts[1]), float(parts[2])))
        elif len(parts) == 3 and parts[0] == "wait":
            waits.append((float(parts[1]), float(parts[2])))
    return presents, waits


def percentile(values, p):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def measure_game(args, renderer):
    env = RENDERERS[renderer]
    figures = {}
    with Xvfb() as x, Game(x, args.zarnow, args.cells, env=env, timeout=args.timeout) as game:
        run = play_script(game, args.window)
    figures.update({"title": run["title"], "idle": run["idle"], "moving": run["moving"],
                    "peak_mb": run["peak_mb"], "hoist": run["hoist"], "exit": run["exit"]})

    with tempfile.TemporaryDirectory() as scratch:
        trace = os.path.join(scratch, "trace.txt")
        with Xvfb() as x, Game(x, args.trace, args.cells, name="zarnow", env=env, timeout=args.timeout,
                               stderr_path=trace) as game:
            run = play_script(game, args.window)
            exec_time = game.started
        presents, waits = read_trace(trace)
    measured = [(run["title"].t0, run["title"].t1), (run["idle"].t0, run["idle"].t1),
                (run["moving"].t0, run["moving"].t1)]
    inside = lambda t: any(a <= t <= b for a, b in measured)  # noqa: E731
    figures["presents"] = [d for s, d in presents if inside(s)]
    figures["moving_presents"] = sum(1 for s, _ in presents if run["moving"].t0 <= s <= run["moving"].t1)
    figures["idle_presents"] = sum(1 for s, _ in presents if run["idle"].t0 <= s <= run["idle"].t1)
    frame_waits = [now for now, deadline in waits if 0.08 <= deadline - now <= 0.1]
    periods = []
    for a, b in ((run["idle"].t0, run["idle"].t1), (run["moving"].t0, run["moving"].t1)):
        starts = [t for t in frame_waits if a <= t <= b]
        periods += [later - earlier for earlier, later in zip(starts, starts[1:])]
    figures["periods"] = periods
    figures["first_picture"] = presents[0][0] + presents[0][1] - exec_time if presents else float("nan")
    return figures


def measure_bare(args, renderer):
    with Xvfb() as x, Game(x, args.bare, args.cells, env=RENDERERS[renderer], timeout=args.timeout) as loop:
        loop.wait_for_window()
        wait_for("the loop's first picture", lambda: cpu_ns(loop.process.pid) > 0, args.timeout)
        time.sleep(1)
        window = Window(loop.process.pid).start()
        time.sleep(args.window)
        window.stop()
        return {"cpu": window, "peak_mb": peak_memory_mb(loop.process.pid)}


def ms(seconds):
    return "%.2f ms" % (seconds * 1000)


def report(results, bare, extra=()):
    """Prints the table; extra rows (figure, target, value, verdict) follow
    the platform's, their value in the first renderer's column."""
    names = list(results)
    rows = []

    def row(figure, target, show, ok=None):
        values = [show(results[n]) for n in names]
        verdict = "" if ok is None else ("meets" if ok(results["software"]) else "MISSES")
        rows.append([figure, target] + values + [verdict])

    row("CPU, title screen", "<= 0.1%", lambda r: "%.3f%% (%.2f%%)" % (r["title"].percent, r["title"].tick_percent),
        lambda r: r["title"].percent <= 0.1)
    row("CPU, play, hoist idle", "<= 0.15%",
        lambda r: "%.3f%% (%.2f%%)" % (r["idle"].percent, r["idle"].tick_percent), lambda r: r["idle"].percent <= 0.15)
    row("CPU, play, hoist moving", "<= 0.6%",
        lambda r: "%.3f%% (%.2f%%)" % (r["moving"].percent, r["moving"].tick_percent),
        lambda r: r["moving"].percent <= 0.6)
    row("present, median", "<= 0.4 ms", lambda r: ms(statistics.median(r["presents"])),
        lambda r: statistics.median(r["presents"]) <= 0.0004)
    row("present, p99", "", lambda r: ms(percentile(r["presents"], 99)))
    row("frame period, median", "90-91 ms", lambda r: ms(statistics.median(r["periods"])),
        lambda r: 0.090 <= statistics.median(r["periods"]) <= 0.091)
    row("frame period, p99", "median + 3 ms", lambda r: ms(percentile(r["periods"], 99)),
        lambda r: percentile(r["periods"], 99) - statistics.median(r["periods"]) <= 0.003)
    row("exec to first picture", "<= 60 ms", lambda r: ms(r["first_picture"]), lambda r: r["first_picture"] <= 0.060)
    row("peak memory (VmHWM)", "<= 16 MB", lambda r: "%.1f MB" % r["peak_mb"], lambda r: r["peak_mb"] <= 16)
    rows.append(["bare SDL2 loop: CPU", "about 0.5%"] +
                ["%.3f%% (%.2f%%)" % (bare[n]["cpu"].percent, bare[n]["cpu"].tick_percent) for n in names] + [""])
    rows.append(["bare SDL2 loop: peak memory", "about 11 MB"] + ["%.1f MB" % bare[n]["peak_mb"] for n in names] +
                [""])

    for figure, target, value, verdict in extra:
        rows.append([figure, target, value] + [""] * (len(names) - 1) + [verdict])

    header = ["figure", "target", "software renderer", "default renderer", "software vs target"]
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda cells: "| " + " | ".join(str(c).ljust(w) for c, w in zip(cells, widths)) + " |"  # noqa: E731
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))
    for n in names:
        r = results[n]
        start, after = r["hoist"]
        print("%s: %d presents in the moving window, %d in the idle one; %d frame periods; hoist column %s, "
              "then %s after holding right; exit code %s" % (
                  n, r["moving_presents"], r["idle_presents"], len(r["periods"]), start, after, r["exit"]))
    print("CPU in parentheses: /proc/<pid>/stat utime+stime, 10 ms ticks.")


def measure_all(args):
    try:
        return {r: measure_game(args, r) for r in RENDERERS}, {r: measure_bare(args, r) for r in RENDERERS}
    except Failure as failure:
        sys.exit("measuring failed: %s" % failure)


def parse_args(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--window", type=float, default=10, help="seconds of each CPU window")
    parser.add_argument("--timeout", type=float, default=60, help="seconds any one wait may take")
    args = parser.parse_args(argv)
    args.zarnow = os.path.join(args.build, "zarnow")
    args.trace = os.path.join(args.build, "bench", "platform", "trace", "zarnow")
    args.bare = os.path.join(args.build, "bench", "platform", "zarno_bare_loop")
    args.cells = os.path.join(args.build, "zarno_screen_cells")
    for path in (args.zarnow, args.trace, args.bare, args.cells):
        if not os.access(path, os.X_OK):
            sys.exit("%s is missing: build first (cmake --build %s)" % (path, args.build))
    return args


def main():
    results, bare = measure_all(parse_args())
    report(results, bare)


if __name__ == "__main__":
    main()
