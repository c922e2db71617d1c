#!/usr/bin/env python3
"""The menu's launcher, installed into a fresh prefix: it makes the game's
data directory ($XDG_DATA_HOME/zarno, by default ~/.local/share/zarno) when
missing and starts the game there (the process it becomes runs the installed
program, in that directory), leaves a directory that exists as it is, and
refuses anything but the two programs' names. The game runs on SDL's dummy
drivers and is killed once seen running.

    check_launcher.py CMAKE BUILD_DIR
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

HISCORE = b"hi-score\r\n 4321\r\n"


def started(launcher, program, home, xdg, timeout=20):
    """(working directory, executable) of the game the launcher became."""
    env = {k: v for k, v in os.environ.items() if k not in ("XDG_DATA_HOME", "DISPLAY", "WAYLAND_DISPLAY")}
    env.update(HOME=home, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    if xdg is not None:
        env["XDG_DATA_HOME"] = xdg
    process = subprocess.Popen([launcher, program], cwd="/", env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, start_new_session=True)
    try:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if process.poll() is not None:
                return "exited %d: %s" % (process.returncode, process.stderr.read().decode(errors="replace")), None
            try:
                exe = os.readlink("/proc/%d/exe" % process.pid)
                if os.path.basename(exe) == program:
                    # The window is open once SDL's threads are there; the game then reads hiscore.txt.
                    time.sleep(0.3)
                    return os.readlink("/proc/%d/cwd" % process.pid), exe
            except FileNotFoundError:
                pass
            time.sleep(0.02)
        return "never became %s" % program, None
    finally:
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        process.stderr.close()


def main():
    cmake, build = sys.argv[1:3]
    problems = []
    with tempfile.TemporaryDirectory(prefix="zarno-launcher-") as top:
        prefix = os.path.join(top, "prefix")
        result = subprocess.run([cmake, "--install", build, "--prefix", prefix], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT)
        if result.returncode != 0:
            print(result.stdout.decode(errors="replace"))
            return 1
        launcher = os.path.join(prefix, "libexec", "zarno", "from-menu")
        home = os.path.join(top, "home")
        os.mkdir(home)
        elsewhere = os.path.join(top, "data")
        kept = os.path.join(top, "kept")
        os.makedirs(os.path.join(kept, "zarno"))
        with open(os.path.join(kept, "zarno", "hiscore.txt"), "wb") as f:
            f.write(HISCORE)
        cases = [
            # (what, program, XDG_DATA_HOME, where the game must run)
            ("no XDG_DATA_HOME: ~/.local/share/zarno, made", "zarnow", None,
             os.path.join(home, ".local", "share", "zarno")),
            ("an absolute XDG_DATA_HOME, made", "zarno", elsewhere, os.path.join(elsewhere, "zarno")),
            ("an empty XDG_DATA_HOME counts as none", "zarnow", "", os.path.join(home, ".local", "share", "zarno")),
            ("a relative XDG_DATA_HOME is ignored", "zarno", "relative", os.path.join(home, ".local", "share", "zarno")),
            ("a directory that is there is used as it is", "zarnow", kept, os.path.join(kept, "zarno")),
        ]
        for what, program, xdg, where in cases:
            cwd, exe = started(launcher, program, home, xdg)
            if cwd != where:
                problems.append("%s: the game ran in %s, not %s" % (what, cwd, where))
            if exe != os.path.join(prefix, "games", program):
                problems.append("%s: the launcher became %s, not the installed %s" % (what, exe, program))
        if open(os.path.join(kept, "zarno", "hiscore.txt"), "rb").read() != HISCORE:
            problems.append("hiscore.txt in an existing directory was changed")
        if os.path.exists(os.path.join(home, "relative")) or os.path.exists(os.path.join("/", "relative")):
            problems.append("a relative XDG_DATA_HOME was made")
        if os.path.exists(os.path.join(home, "hiscore.txt")):
            problems.append("hiscore.txt landed loose in the home directory")
        refused = subprocess.run([launcher, "sh"], env=dict(os.environ, HOME=home), stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        if refused.returncode != 2 or b"usage" not in refused.stderr:
            problems.append("a name other than zarno or zarnow: exit %d, %r" % (refused.returncode, refused.stderr))
    for problem in problems:
        print("FAIL", problem)
    if not problems:
        print("the launcher started the game in its data directory in all %d cases" % len(cases))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
