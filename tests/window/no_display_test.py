#!/usr/bin/env python3
"""The real programs where there is no screen to show them on.

    no_display_test.py PROGRAM...

With DISPLAY unset, empty or naming no X server (and no Wayland compositor
either, or one that hangs up or never answers: fake ones made here), each
program must say in one line on stderr, naming itself, that it cannot open
the display, and end with exit code 1 within 3 seconds, leaving nothing in
its working directory. With an X server there but too few file descriptors
to reach it, or DISPLAY naming a screen it lacks, the line names that
cause. Asked by name for a driver without
a screen (SDL_VIDEODRIVER=dummy or offscreen) it must run as usual: it gets
as far as writing hiscore.txt, is still running, and sleeps on the title
screen (it wakes at most a few times a second and costs no more than a
sliver of a core) as it does on X. Standard library only.
"""

import os
import resource
import socket
import subprocess
import sys
import tempfile
import threading
import time

from xsession import Xvfb, cost_over

TIMEOUT = 10  # seconds a program may take to start running, or to be seen hanging
GIVE_UP = 3  # seconds a program may take to give up

# DISPLAY=":N" for an N no X server has taken on this machine.
FREE_DISPLAY = next(":%d" % n for n in range(987, 1100)
                    if not os.path.exists("/tmp/.X%d-lock" % n) and not os.path.exists("/tmp/.X11-unix/X%d" % n))

# (what, environment changes, what the message must say); None unsets.
# WAYLAND_DISPLAY names "hangs-up" and "never-answers" are fake compositors
# of that kind in the test's XDG_RUNTIME_DIR.
NO_SCREEN = [
    ("DISPLAY unset", {"DISPLAY": None}, "DISPLAY is not set"),
    ("DISPLAY empty", {"DISPLAY": ""}, "DISPLAY is empty"),
    ("DISPLAY naming no server", {"DISPLAY": FREE_DISPLAY}, FREE_DISPLAY),
    ("WAYLAND_DISPLAY naming no compositor", {"DISPLAY": None, "WAYLAND_DISPLAY": "zarno-no-such-compositor"},
     "zarno-no-such-compositor"),
    ("a Wayland compositor that hangs up", {"DISPLAY": None, "WAYLAND_DISPLAY": "hangs-up"},
     "WAYLAND_DISPLAY=hangs-up (it hung up"),
    ("a Wayland compositor that never answers", {"DISPLAY": None, "WAYLAND_DISPLAY": "never-answers"},
     "WAYLAND_DISPLAY=never-answers (it did not answer"),
    ("a Wayland compositor that hangs up, SDL_VIDEODRIVER=wayland",
     {"DISPLAY": None, "WAYLAND_DISPLAY": "hangs-up", "SDL_VIDEODRIVER": "wayland"},
     "WAYLAND_DISPLAY=hangs-up (it hung up"),
    ("a Wayland compositor that hangs up, no X server", {"DISPLAY": FREE_DISPLAY, "WAYLAND_DISPLAY": "hangs-up"},
     "no X server answers at DISPLAY=%s, and no Wayland compositor at WAYLAND_DISPLAY=hangs-up" % FREE_DISPLAY),
    # Without it the Wayland client library would complain first, in its own words.
    ("WAYLAND_DISPLAY set, XDG_RUNTIME_DIR unset", {"DISPLAY": None, "WAYLAND_DISPLAY": "wayland-0",
                                                    "XDG_RUNTIME_DIR": None},
     "WAYLAND_DISPLAY=wayland-0 (XDG_RUNTIME_DIR is not set"),
]
FAKE_COMPOSITORS = ("hangs-up", "never-answers")


class FakeCompositor:
    """A socket in the runtime directory that takes connections and then
    closes each at once (hangs-up) or keeps it open and says nothing
    (never-answers), as a compositor that is dying or stuck does."""

    def __init__(self, runtime_dir, name):
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(os.path.join(runtime_dir, name))
        self.listener.listen(8)
        self.hangs_up = name == "hangs-up"
        self.held = []
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            if self.hangs_up:
                client.close()
            else:
                self.held.append(client)

    def close(self):
        self.listener.shutdown(socket.SHUT_RDWR)
        self.listener.close()
        self.thread.join()
        for client in self.held:
            client.close()
ASKED_FOR = [
    ("SDL_VIDEODRIVER=dummy", {"DISPLAY": None, "SDL_VIDEODRIVER": "dummy"}),
    ("SDL_VIDEODRIVER=offscreen", {"DISPLAY": None, "SDL_VIDEODRIVER": "offscreen"}),
    ("SDL_VIDEODRIVER=x11,offscreen with no server", {"DISPLAY": FREE_DISPLAY, "SDL_VIDEODRIVER": "x11,offscreen"}),
]


# On the title the game sleeps until a key comes, waking about once a
# second. A loop that polls instead wakes far more often, and one that spins
# never sleeps at all and costs a whole core: the test counts both. (What
# the sleep costs, a few hundredths of a percent of a core, is a figure of
# the platform bench; on a machine busy with the rest of the tests it is no
# measure.)
TITLE_SECONDS = 3  # how long the title is watched
TITLE_WAKES = 3  # the most wake-ups a second it may make
TITLE_CPU = 1  # the most of a core, in percent, it may cost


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


def start(program, changes, directory, runtime_dir, stderr, descriptors=None):
    def limit():
        resource.setrlimit(resource.RLIMIT_NOFILE, (descriptors, descriptors))
    return subprocess.Popen([program], cwd=directory, env=environment(changes, runtime_dir), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=stderr, preexec_fn=limit if descriptors else None)


def no_screen_problems(program, changes, said, directory, runtime_dir, descriptors=None):
    name = os.path.basename(program)
    with tempfile.TemporaryFile() as stderr:
        started = time.monotonic()
        process = start(program, changes, directory, runtime_dir, stderr, descriptors)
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
    if elapsed > GIVE_UP:
        problems.append("took %.1f s to give up" % elapsed)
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
            if process.poll() is not None:
                return ["exited with code %d after writing hiscore.txt" % process.returncode]
            # On the title screen, waiting for a key: asleep, whatever the driver.
            share, wakes = cost_over(process.pid, TITLE_SECONDS)
            problems = []
            if share > TITLE_CPU:
                problems.append("the title screen costs %.2f%% of a core" % share)
            if wakes > TITLE_WAKES:
                problems.append("on the title screen it wakes %.1f times a second" % wakes)
            return problems
        finally:
            process.kill()
            process.wait()


def main():
    failures = 0
    programs = [os.path.abspath(p) for p in sys.argv[1:]]
    for program in programs:
        name = os.path.basename(program)
        for what, changes, said in NO_SCREEN:
            with tempfile.TemporaryDirectory() as directory, tempfile.TemporaryDirectory() as runtime_dir:
                fakes = [FakeCompositor(runtime_dir, fake) for fake in FAKE_COMPOSITORS]
                try:
                    problems, result = no_screen_problems(program, changes, said, directory, runtime_dir)
                finally:
                    for fake in fakes:
                        fake.close()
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
                print("ok   %s, %s: runs, and sleeps on the title" % (name, what))
    failures += descriptor_limit_failures(programs)
    return 1 if failures else 0


def descriptor_limit_failures(programs):
    """An X server that answers, with one screen: with a limit of 4 file
    descriptors SDL cannot make its second connection, and with DISPLAY
    naming screen 7 the server has no such screen; either way the line says
    so rather than that no server answers."""
    failures = 0
    with Xvfb() as x:
        cases = [("4 file descriptors", x.display, "Too many open files", 4),
                 ("DISPLAY naming screen 7", x.display + ".7", "DISPLAY=%s.7 has no screen 7" % x.display, None)]
        for program in programs:
            name = os.path.basename(program)
            for what, display, said, descriptors in cases:
                with tempfile.TemporaryDirectory() as directory, tempfile.TemporaryDirectory() as runtime_dir:
                    problems, result = no_screen_problems(program, {"DISPLAY": display}, said, directory,
                                                          runtime_dir, descriptors=descriptors)
                if problems:
                    failures += 1
                    print("FAIL %s, %s: %s" % (name, what, "; ".join(problems)))
                else:
                    print("ok   %s, %s: exit 1 after %.3f s: %s" % (name, what, result[0], result[1]))
    return failures


if __name__ == "__main__":
    sys.exit(main())
