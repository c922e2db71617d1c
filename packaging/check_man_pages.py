#!/usr/bin/env python3
"""The manual pages render cleanly: groff finds nothing to warn of (-ww),
and man -l formats each without a word on stderr, with the sections a
player looks for.

    check_man_pages.py GROFF MAN PAGE...
"""

import os
import subprocess
import sys

SECTIONS = ("NAME", "SYNOPSIS", "DESCRIPTION", "KEYS", "GAME CONTROLLER", "FILES", "EXIT STATUS", "ENVIRONMENT",
            "SEE ALSO")


def main():
    groff, man, pages = sys.argv[1], sys.argv[2], sys.argv[3:]
    problems = []
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MANPAGER="cat", PAGER="cat")
    for page in pages:
        name = os.path.basename(page)
        checked = subprocess.run([groff, "-man", "-ww", "-z", page], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if checked.returncode != 0 or checked.stderr:
            problems.append("%s: groff: %s" % (name, checked.stderr.decode(errors="replace").strip()))
        shown = subprocess.run([man, "--warnings", "-l", page], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env=env)
        text = shown.stdout.decode(errors="replace")
        if shown.returncode != 0 or shown.stderr:
            problems.append("%s: man -l: %s" % (name, shown.stderr.decode(errors="replace").strip()))
        lines = text.splitlines()
        for section in SECTIONS:
            if section not in lines:
                problems.append("%s: no section %s" % (name, section))
        program = name.split(".")[0]
        if "       " + program not in lines:
            problems.append("%s: the synopsis is not %s" % (name, program))
        for needed in ("hiscore.txt", "SDL_RENDER_DRIVER", "SDL_VIDEODRIVER", "~/.local/share/zarno"):
            if needed not in text:
                problems.append("%s: says nothing of %s" % (name, needed))
    for problem in problems:
        print("FAIL", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
