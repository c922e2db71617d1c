#!/usr/bin/env python3
"""The menu's launcher, installed into a fresh prefix: it makes the game's
data directory ($XDG_DATA_HOME/zarno, by default ~/.local/share/zarno) when
missing and starts the game there (the process it becomes runs the installed
program, in that directory), leaves a directory that exists as it is, and
refuses anything but the two programs' names. With HOME unset, empty or
relative it takes the home the password database gives (here a stand-in
getent on PATH answers); started through a symbolic link it still finds
the programs; its errors go to stderr and to the system log (a stand-in
logger on PATH keeps what it was given). The game runs on SDL's dummy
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


def started(launcher, program, home, xdg, timeout=20, cwd="/", path=None):
    """(working directory, executable) of the game the launcher became.
    A home of None leaves HOME unset."""
    env = {k: v for k, v in os.environ.items() if k not in ("XDG_DATA_HOME", "DISPLAY", "WAYLAND_DISPLAY", "HOME")}
    env.update(SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    if home is not None:
        env["HOME"] = home
    if xdg is not None:
        env["XDG_DATA_HOME"] = xdg
    if path:
        env["PATH"] = path + os.pathsep + env.get("PATH", "/usr/bin:/bin")
    process = subprocess.Popen([launcher, program], cwd=cwd, env=env, stdout=subprocess.DEVNULL,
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
        problems += homeless_cases(top, prefix, launcher)
    for problem in problems:
        print("FAIL", problem)
    if not problems:
        print("the launcher started the game in its data directory in all %d cases, without a home and through"
              " a link too, and logged its errors" % len(cases))
    return 1 if problems else 0


def stand_ins(top):
    """A folder for PATH with a getent that gives a home of the test's own for
    this user, and a logger that writes what it was given to a file."""
    folder = os.path.join(top, "stand-ins")
    os.mkdir(folder)
    passwd_home = os.path.join(top, "passwd-home")
    os.mkdir(passwd_home)
    log = os.path.join(top, "system.log")
    scripts = {
        "getent": '#!/bin/sh\n[ "$1 $2" = "passwd %d" ] && echo "player:x:%d:%d:Player:%s:/bin/sh"\n' % (
            os.getuid(), os.getuid(), os.getgid(), passwd_home),
        "logger": '#!/bin/sh\nprintf "%%s\\n" "$*" >> %s\n' % log,
    }
    for name, text in scripts.items():
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)
        os.chmod(os.path.join(folder, name), 0o755)
    return folder, passwd_home, log


def logged(log):
    try:
        with open(log) as f:
            return f.read()
    except FileNotFoundError:
        return ""


def homeless_cases(top, prefix, launcher):
    """HOME unset, empty or relative; a start through a symbolic link; errors
    into the system log."""
    problems = []
    path, passwd_home, log = stand_ins(top)
    where = os.path.join(passwd_home, ".local", "share", "zarno")
    workdir = os.path.join(top, "menu-cwd")
    os.mkdir(workdir)
    for what, home in (("HOME unset", None), ("HOME empty", ""), ("HOME relative", "relative-home")):
        cwd, exe = started(launcher, "zarnow", home, None, cwd=workdir, path=path)
        if cwd != where or exe != os.path.join(prefix, "games", "zarnow"):
            problems.append("%s: the game ran in %s as %s, not in %s" % (what, cwd, exe, where))
    if os.listdir(workdir):
        problems.append("%s was made under the working directory" % os.listdir(workdir))

    links = os.path.join(top, "links", "bin")
    os.makedirs(links)
    link = os.path.join(links, "zarno-from-menu")
    os.symlink(launcher, link)
    cwd, exe = started(link, "zarno", None, None, cwd=workdir, path=path)
    if cwd != where or exe != os.path.join(prefix, "games", "zarno"):
        problems.append("started through a symbolic link: %s, %s" % (cwd, exe))

    if logged(log):
        problems.append("the system log got lines from starts that went well: %r" % logged(log))
    blocked = os.path.join(top, "a-file")
    with open(blocked, "w") as f:
        f.write("not a directory")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(HOME=passwd_home, XDG_DATA_HOME=blocked, PATH=path + os.pathsep + env.get("PATH", "/usr/bin:/bin"))
    for what, argv, code, word in (("a data directory that cannot be made", [launcher, "zarnow"], 1, "a-file"),
                                   ("a name other than zarno or zarnow", [launcher, "sh"], 2, "usage")):
        before = logged(log)
        result = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)
        said = result.stderr.decode(errors="replace").strip()
        line = logged(log)[len(before):]
        if result.returncode != code or word not in said:
            problems.append("%s: exit %d, stderr %r" % (what, result.returncode, said))
        elif not line.startswith("-t zarno -- ") or said not in line:
            problems.append("%s: the system log got %r for %r" % (what, line, said))
    return problems


if __name__ == "__main__":
    sys.exit(main())
