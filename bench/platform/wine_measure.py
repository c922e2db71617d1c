#!/usr/bin/env python3
"""The Windows programs under Wine beside the Linux window, in one run:
zarnow.exe from the player's zip and the Linux zarnow, each in its 320x240
window on a 1280x1024 Xvfb, with no SDL variable set (what a player gets),
and zarnow.exe once more with SDL's software renderer (SDL_RENDER_DRIVER=
software): SDL's default on Windows is Direct3D, which Wine runs on OpenGL,
here in software (llvmpipe), a cost a Windows machine does not have.

    python3 bench/platform/wine_measure.py --build build-bench --zip build-win/zarno-1.0-win64.zip \
        --prefix build-win/wine-prefix [--window 10] [--starts 5]

The prefix is made first when missing (tools/wine_prefix.sh). Each program plays the script of measure.py (the title screen, stage 1 with
the hoist idle, then moving every frame); CPU is the share of one core of
the game's process (all its threads; under Wine the process that runs the
.exe), and beside it the X server's and, under Wine, the wineserver's. Exec
to first picture is the time from starting the program to the first
screenshot that shows the exact title screen, polled the same way for both
(a screenshot and its decoding take a few milliseconds, so both figures
carry that much): the median of --starts starts one after another on one X
server, under Wine each in a fresh copy of the prefix (no wineserver running
yet, as after a boot) and again with the prefix's wineserver and desktop
process running from the earlier start. The Wine figures are printed
as ratios to the Linux ones. Wine's own cost is not the game's: the one
target is that the title screen under Wine sleeps (<= 0.1% of a core for
the game's process).
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "window"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "wine"))

import measure  # noqa: E402
from run_window_test import title_screen_problems  # noqa: E402
from wine_session import WineGame, WinePrefix  # noqa: E402
from xsession import Game, Xvfb, wait_for  # noqa: E402


def wineserver_pid(prefix):
    """The process id of the prefix's wineserver, or None."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                command = f.read().split(b"\0")[0]
            if not os.path.basename(command).startswith(b"wineserver"):
                continue
            with open("/proc/%s/environ" % entry, "rb") as f:
                if ("WINEPREFIX=%s" % prefix.path).encode() in f.read().split(b"\0"):
                    return int(entry)
        except (FileNotFoundError, ProcessLookupError, PermissionError):
            continue
    return None


def first_title(game, timeout):
    """Seconds from the program's start to the first screenshot of the exact title screen."""
    def shown():
        if game.window is None:
            found = game.x.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % game.name], check=False)
            if found.returncode != 0 or not found.stdout.split():
                return None
            game.window = found.stdout.split()[0].decode()
        shot = game.x.run(["xwd", "-silent", "-id", game.window], check=False)
        screen = game.screenshot(shot=shot.stdout) if shot.returncode == 0 else None
        return time.monotonic() if screen and not title_screen_problems(screen) else None
    return wait_for("the title screen", shown, timeout, poll=0.002) - game.started


def starts(x, make_game, count, timeout):
    """Exec to title of `count` starts, one after the other on the same X server."""
    seconds = []
    for _ in range(count):
        with make_game(x) as game:
            seconds.append(first_title(game, timeout))
            game.key("Escape")
            game.wait_for_exit()
    return seconds


def wine_script(game, x, prefix, seconds):
    """measure.play_script under Wine, each CPU window measuring the prefix's wineserver too."""
    game.wait_for_window()
    server = wineserver_pid(prefix)
    original = measure.CpuWindow

    class WithWineserver(original):
        def start(self):
            self.wine0 = measure.cpu_ns(server) if server else 0
            return super().start()

        def stop(self):
            super().stop()
            wine = (measure.cpu_ns(server) if server else 0) - self.wine0
            self.wine_percent = 100 * wine / 1e9 / (self.t1 - self.t0)
            return self
    measure.CpuWindow = WithWineserver
    try:
        return measure.play_script(game, x, seconds)
    finally:
        measure.CpuWindow = original


def run(args):
    linux_game = lambda x, **kw: Game(x, args.linux, args.cells, timeout=args.timeout, **kw)  # noqa: E731
    figures = {}
    with tempfile.TemporaryDirectory(prefix="zarno-bench-zip-") as unpacked:
        with zipfile.ZipFile(args.zip) as archive:
            folder = archive.namelist()[0].split("/")[0]
            archive.extractall(unpacked)
        exe = os.path.join(unpacked, folder, "zarnow.exe")

        print("measuring zarnow, Linux", file=sys.stderr, flush=True)
        with Xvfb() as x, linux_game(x) as game:
            figures["linux"] = measure.play_script(game, x, args.window)
            figures["linux_starts"] = starts(x, linux_game, args.starts, args.timeout)

        for renderer, env in measure.RENDERERS.items():
            print("measuring zarnow.exe under Wine, %s renderer" % renderer, file=sys.stderr, flush=True)
            with WinePrefix(args.prefix) as prefix:
                wine_game = lambda x, **kw: WineGame(x, exe, args.cells, prefix, timeout=args.timeout,  # noqa
                                                     env=env, **kw)
                with Xvfb() as x, wine_game(x) as game:
                    figures[renderer] = wine_script(game, x, prefix, args.window)
                    # Again on the same X server, the prefix's wineserver and
                    # desktop process still running, as on a desktop.
                    figures[renderer + "_warm"] = starts(x, wine_game, args.starts, args.timeout)
        cold = []
        with Xvfb() as x:
            for _ in range(args.starts):
                with WinePrefix(args.prefix) as fresh:
                    fresh_game = lambda x, **kw: WineGame(x, exe, args.cells, fresh, timeout=args.timeout,  # noqa
                                                          **kw)
                    cold += starts(x, fresh_game, 1, args.timeout)
        figures["default_cold"] = cold
    return figures


def report(f):
    linux = f["linux"]
    rows = []
    for part, name in (("title", "CPU, title screen"), ("idle", "CPU, play, hoist idle"),
                       ("moving", "CPU, play, hoist moving")):
        row = [name, "%.3f%%" % linux[part].percent]
        for renderer in ("default", "software"):
            wine = f[renderer][part]
            row += ["%.3f%% (%.1fx)" % (wine.percent, wine.percent / max(linux[part].percent, 1e-9)),
                    "%.3f / %.3f%%" % (wine.server_percent, wine.wine_percent)]
        rows.append(row + ["%.3f%%" % linux[part].server_percent])
    linux_start = statistics.median(f["linux_starts"])
    ratio = lambda key: "%.0f ms (%.1fx)" % (statistics.median(f[key]) * 1000,  # noqa: E731
                                            statistics.median(f[key]) / linux_start)
    rows.append(["exec to title, wineserver running", "%.0f ms" % (linux_start * 1000), ratio("default_warm"), "",
                 ratio("software_warm"), "", ""])
    rows.append(["exec to title, no wineserver yet", "", ratio("default_cold"), "", "", "", ""])
    measure.table(["figure", "Linux zarnow", "Wine, default renderer", "X server / wineserver",
                   "Wine, software renderer", "X server / wineserver", "X server, Linux"], rows)
    listed = lambda key: ", ".join("%.0f" % (s * 1000) for s in f[key])  # noqa: E731
    print("CPU: share of one core of the game's process over %.0f s windows, in parentheses the ratio to Linux; "
          "exec to title: median of %d starts (Linux %s ms; Wine %s ms, with the software renderer %s ms, without "
          "a wineserver running %s ms); hoist column %s then %s (Linux), %s then %s (Wine); exit codes %s, %s, %s" % (
              linux["title"].t1 - linux["title"].t0, len(f["linux_starts"]), listed("linux_starts"),
              listed("default_warm"), listed("software_warm"), listed("default_cold"), linux["hoist"][0],
              linux["hoist"][1], f["default"]["hoist"][0], f["default"]["hoist"][1], linux["exit"],
              f["default"]["exit"], f["software"]["exit"]))
    title = f["default"]["title"].percent
    measure.table(["figure", "target", "measured", "verdict"],
                  [["CPU, title screen under Wine (the game's process)", "<= 0.1%", "%.3f%%" % title,
                    "meets" if title <= 0.1 else "MISSES"]])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-bench", help="a Linux build: zarnow and zarno_screen_cells")
    parser.add_argument("--zip", default=os.path.join("build-win", "zarno-1.0-win64.zip"))
    parser.add_argument("--prefix", default=os.path.join("build-win", "wine-prefix"))
    parser.add_argument("--window", type=float, default=10, help="seconds of each CPU window")
    parser.add_argument("--starts", type=int, default=5)
    parser.add_argument("--timeout", type=float, default=60, help="seconds any one wait may take")
    args = parser.parse_args()
    args.linux = os.path.join(args.build, "zarnow")
    args.cells = os.path.join(args.build, "zarno_screen_cells")
    root = os.path.join(HERE, "..", "..")
    subprocess.run(["sh", os.path.join(root, "tools", "wine_prefix.sh"), args.prefix], check=True)
    for path in (args.linux, args.cells, args.zip):
        if not os.path.exists(path):
            sys.exit("%s is missing: build first (the Linux build, and sh tools/windows.sh)" % path)
    report(run(args))


if __name__ == "__main__":
    main()
