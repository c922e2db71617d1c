#!/usr/bin/env python3
"""The player's zip, as a player unpacks it.

    check_zip.py --icon packaging/windows/zarno.ico --version 1.0 build-win/zarno-1.0-win64.zip

One folder, zarno-VERSION-win64, holding exactly the two programs, SDL2.dll,
the three licences and README.txt; the texts with Windows line ends; the
programs and SDL2.dll as tools/check_windows_exe.py wants them, stripped and
with no link time in them; README.txt's lines fit an 80-column window, and it
tells what Windows says of a program nobody signed. Exit code 0
when it is so; otherwise every problem, one a line.
"""

import argparse
import os
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

import check_windows_exe  # noqa: E402

TEXTS = ["LICENSE.SDL2.txt", "LICENSE.font.txt", "LICENSE.txt", "README.txt"]
PROGRAMS = ["zarno.exe", "zarnow.exe"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--icon", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("zip")
    args = parser.parse_args()
    folder = "zarno-%s-win64" % args.version
    problems = []
    with zipfile.ZipFile(args.zip) as archive, tempfile.TemporaryDirectory() as unpacked:
        names = sorted(n for n in archive.namelist() if not n.endswith("/"))
        want = sorted("%s/%s" % (folder, n) for n in TEXTS + PROGRAMS + ["SDL2.dll"])
        if names != want:
            problems.append("the zip holds %s, not %s" % (names, want))
        archive.extractall(unpacked)
        here = os.path.join(unpacked, folder)
        for name in TEXTS:
            path = os.path.join(here, name)
            if not os.path.exists(path):
                continue
            text = open(path, "rb").read()
            if b"\n" not in text or text.count(b"\n") != text.count(b"\r\n"):
                problems.append("%s has lines not ended by CR LF" % name)
        readme = open(os.path.join(here, "README.txt"), "rb").read().decode("ascii", "replace")
        for needed in ("zarnow.exe", "zarno.exe", "Alt+Enter", "hiscore.txt", "Escape", "Space",
                       "Windows protected your PC", "More info", "Run anyway"):
            if needed not in " ".join(readme.split()):
                problems.append("README.txt does not mention %s" % needed)
        for number, line in enumerate(readme.splitlines(), 1):
            if len(line) > 79:
                problems.append("README.txt line %d is %d characters long (at most 79)" % (number, len(line)))
        programs = [os.path.join(here, n) for n in PROGRAMS if os.path.exists(os.path.join(here, n))]
        for program in programs:
            problems += check_windows_exe.problems_of(program, args.icon, args.version)
            problems += check_windows_exe.shipped_problems(program)
        if os.path.exists(os.path.join(here, "SDL2.dll")):
            problems += check_windows_exe.library_problems(os.path.join(here, "SDL2.dll"))
            problems += check_windows_exe.shipped_problems(os.path.join(here, "SDL2.dll"))
    for problem in problems:
        print(problem)
    if not problems:
        print("%s: %s" % (args.zip, ", ".join(want)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
