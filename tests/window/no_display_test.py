#!/usr/bin/env python3
"""The real programs where there is no screen to show them on.

    no_display_test.py PROGRAM...

With DISPLAY unset, empty or naming no X server (and no Wayland compositor
either), each program must say in one line on stderr, naming itself, that it
cannot open the display, and end with exit code 1 at once, leaving nothing in
its working directory. Asked by name for a driver without a screen
(SDL_VIDEODRIVER=dummy or offscreen) it must run as usual: it gets as far as
writing hiscore.txt and is still running. Standard library only.
"""

import os
import subprocess
import sys
import tempfile
import time

TIMEOUT = 10  # seconds a program may take to give up, or to start running

# DISPLAY=":N" for an N no X server has taken on this machine.
FREE_DISPLAY = next(":%d" % n for n in range(987, 1100)
                    if not os.path.exists("/tmp/.X%d-lock" % n) and not os.path.exists("/tmp/.X11-unix/X%d" % n))

# (what, environment changes, what the message must say); None unsets.
NO_SCREEN = [
    ("DISPLAY unset", {"DISPLAY": None}, "DISPLAY is not set"),
    ("DISPLAY empty", {"DISPLAY": ""}, "DISPLAY is empty"),
    ("DISPLAY naming no server", {"DISPLAY": FREE_DISPLAY}, FREE_DISPLAY),
    ("WAYLAND_DISPLAY naming no compositor", {"DISPLAY": None, "WAYLAND_DISPLAY": "zarno-no-such-compositor"},
     "zarno-no-such-compositor"),
]
ASKED_FOR = [
    ("SDL_VIDEODRIVER=dummy", {"DISPLAY": None, "SDL_VIDEODRIVER": "dummy"}),
    ("SDL_VIDEODRIVER=offscreen", {"DISPLAY": None, "SDL_VIDEODRIVER": "offscreen"}),
    ("SDL_VIDEODRIVER=x11,offscreen with no server", {"DISPLAY": FREE_DISPLAY, "SDL_VIDEODRIVER": "x11,offscreen"}),
]


def environment(changes, runtime_dir):
    env = dict(os.environ)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("SDL_VIDEODRIVER", None)
    env["SDL_AUDIODRIVER"] = "dummy"
    # As in a login session: the Wayland client library then looks for its
    # compositor quietly instead of complaining of the variable's absence.
    env["XDG_RUNTIME_DIR"] = runtime_dir
    for name, value in changes.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env


def start(program, changes, directory, runtime_dir, stderr):
    return subprocess.Popen([program], cwd=directory, env=environment(changes, runtime_dir), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=stderr)


def no_screen_problems(program, changes, said, directory, runtime_dir):
    name = os.path.basename(program)
    with tempfile.TemporaryFile() as stderr:
        started = time.monotonic()
        process = start(program, changes, directory, runtime_dir, stderr)
        try:
            code = process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            return ["still running after %d s" % TIMEOUT] + (["created %s" % os.listdir(directory)]
                                                             if os.listdir(directory) else []), None
        elapsed = time.monotonic() - started
        stderr.seek(0)
        lines = stderr.read().decode(errors="replace").splitlines()
    problems = []
    if code != 1:
        problems.append("exit code %d, not 1" % code)
    if len(lines) != 1 or not lines[0].startswith(name + ": cannot open the display") or said not in lines[0]:
        problems.append("stderr %r is not one line from %s saying it cannot open the display (%s)" % (
            lines, name, said))
    if os.listdir(directory):
        problems.append("left %s in its working directory" % os.listdir(directory))
    return problems, (elapsed, lines[0] if lines else "")


def asked_for_problems(program, changes, directory, runtime_dir):
    with tempfile.TemporaryFile() as stderr:
        process = start(program, changes, directory, runtime_dir, stderr)
        try:
            deadline = time.monotonic() + TIMEOUT
            while not os.path.exists(os.path.join(directory, "hiscore.txt")):
                if process.poll() is not None:
                    stderr.seek(0)
                    return ["exited with code %d: %r" % (process.returncode, stderr.read().decode(errors="replace"))]
                if time.monotonic() >= deadline:
                    return ["no hiscore.txt after %d s" % TIMEOUT]
                time.sleep(0.05)
            time.sleep(0.5)
            return [] if process.poll() is None else ["exited with code %d after writing hiscore.txt" %
                                                      process.returncode]
        finally:
            process.kill()
            process.wait()


def main():
    failures = 0
    for program in (os.path.abspath(p) for p in sys.argv[1:]):
        name = os.path.basename(program)
        for what, changes, said in NO_SCREEN:
            with tempfile.TemporaryDirectory() as directory, tempfile.TemporaryDirectory() as runtime_dir:
                problems, result = no_screen_problems(program, changes, said, directory, runtime_dir)
            if problems:
                failures += 1
                print("FAIL %s, %s: %s" % (name, what, "; ".join(problems)))
            else:
                print("ok   %s, %s: exit 1 after %.3f s: %s" % (name, what, result[0], result[1]))
        for what, changes in ASKED_FOR:
            with tempfile.TemporaryDirectory() as directory, tempfile.TemporaryDirectory() as runtime_dir:
                problems = asked_for_problems(program, changes, directory, runtime_dir)
            if problems:
                failures += 1
                print("FAIL %s, %s: %s" % (name, what, "; ".join(problems)))
            else:
                print("ok   %s, %s: runs" % (name, what))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
