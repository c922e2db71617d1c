#!/usr/bin/env python3
"""Builds the Debian package from the build tree with CPack (into a fresh
directory) and checks it as a distribution would: its control fields
(Depends found by dpkg-shlibdeps from the programs' libraries, section games,
a maintainer), its files (both programs, the launcher, the manual pages
gzip'd, the desktop entry, icons, metadata, changelog and copyright, all
under /usr, owned by root, in the modes a package's files have), and
lintian's verdict: no error, and no
warning but those the README's packaging notes explain. Without
dpkg-shlibdeps in sight, cpack must refuse to make the package, naming
dpkg-dev.

    check_deb.py CPACK BUILD_DIR DPKG_DEB LINTIAN
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Warnings the README explains (Packaging notes).
EXPLAINED_WARNINGS = {"initial-upload-closes-no-bugs"}

FILES = [
    "usr/games/zarno", "usr/games/zarnow", "usr/libexec/zarno/from-menu",
    "usr/share/man/man6/zarno.6.gz", "usr/share/man/man6/zarnow.6.gz",
    "usr/share/applications/zarno.desktop", "usr/share/metainfo/example.zarno.zarno.metainfo.xml",
    "usr/share/doc/zarno/changelog.Debian.gz", "usr/share/doc/zarno/copyright",
    "usr/share/icons/hicolor/scalable/apps/zarno.svg",
] + ["usr/share/icons/hicolor/%dx%d/apps/zarno.png" % (n, n) for n in (16, 24, 32, 48, 64, 128, 256)]

FIELDS = {
    "Package": r"zarno$",
    "Section": r"games$",
    "Priority": r"optional$",
    "Maintainer": r".+ <[^@ ]+@[^@ ]+>$",
    "Version": r"\d+\.\d+-\d+$",
    # Found by dpkg-shlibdeps: SDL2, the C and C++ runtimes.
    "Depends": r"(?=.*\blibsdl2-2\.0-0 \(>= [\d.]+\))(?=.*\blibc6 \(>= [\d.]+\))(?=.*\blibstdc\+\+6\b)",
    "Description": r"\S.{10,79}$",
}


def run(argv, **kwargs):
    return subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, **kwargs)


def main():
    cpack, build, dpkg_deb, lintian = sys.argv[1:5]
    problems = []
    with tempfile.TemporaryDirectory(prefix="zarno-deb-") as out:
        # Without dpkg-shlibdeps (dpkg-dev) in sight, cpack must refuse to
        # make a package with no Depends rather than make one: programs are
        # looked for on a PATH with only dpkg and file, the other tools it
        # runs, and not in the system's folders.
        bare = os.path.join(out, "bare-path")
        os.mkdir(bare)
        for tool in ("dpkg", "file"):
            os.symlink(shutil.which(tool), os.path.join(bare, tool))
        refused = run([cpack, "-G", "DEB", "-D", "CMAKE_FIND_USE_CMAKE_SYSTEM_PATH=FALSE", "--config",
                       os.path.join(build, "CPackConfig.cmake"), "-B", os.path.join(out, "refused")], cwd=build,
                      env=dict(os.environ, PATH=bare))
        said = refused.stdout.decode(errors="replace")
        if refused.returncode == 0 or glob.glob(os.path.join(out, "refused", "*.deb")):
            problems.append("cpack made a package without dpkg-shlibdeps: " + said.strip())
        elif "dpkg-shlibdeps (Debian package dpkg-dev)" not in " ".join(said.split()):
            problems.append("cpack without dpkg-shlibdeps does not name it: " + said.strip())
        else:
            print("without dpkg-shlibdeps cpack refuses, naming dpkg-dev")
        made = run([cpack, "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out], cwd=build)
        debs = glob.glob(os.path.join(out, "*.deb"))
        if made.returncode != 0 or len(debs) != 1:
            print(made.stdout.decode(errors="replace"))
            print("FAIL cpack made", [os.path.basename(d) for d in debs])
            return 1
        deb = debs[0]
        print("built", os.path.basename(deb))
        for field, pattern in FIELDS.items():
            value = run([dpkg_deb, "-f", deb, field]).stdout.decode().strip()
            print("%s: %s" % (field, value.splitlines()[0] if value else ""))
            if not re.match(pattern, value.splitlines()[0] if value else ""):
                problems.append("%s is %r" % (field, value))
        listing = run([dpkg_deb, "-c", deb]).stdout.decode().splitlines()
        entries = {}
        for line in listing:
            parts = line.split(None, 5)
            entries[parts[5].removeprefix("./").rstrip("/")] = (parts[0], parts[1])
        for path in FILES:
            if path not in entries:
                problems.append("no " + path)
            elif path.startswith(("usr/games/", "usr/libexec/")) and entries[path][0] != "-rwxr-xr-x":
                problems.append("%s is %s, not executable" % (path, entries[path][0]))
        for path, (mode, owner) in entries.items():
            # The modes a package's files and directories must have, whatever
            # the modes in the tree it was built from.
            want = ("drwxr-xr-x" if mode.startswith("d") else
                    "-rwxr-xr-x" if path.startswith(("usr/games/", "usr/libexec/")) else "-rw-r--r--")
            if mode != want:
                problems.append("%s has mode %s, not %s" % (path or "/", mode, want))
            if owner != "root/root":
                problems.append("%s belongs to %s" % (path, owner))
            if path and not path.startswith("usr") or path.startswith("usr/local"):
                problems.append("%s is outside /usr" % path)
        said = run([lintian, "--pedantic", "--info", "--display-info", deb], env=dict(os.environ, LANG="C.UTF-8"))
        report = said.stdout.decode(errors="replace")
        print(report)
        for line in report.splitlines():
            tag = re.match(r"([EW]): zarno(?: \w+)?: (\S+)", line)
            if tag and tag.group(1) == "E":
                problems.append("lintian error: " + line)
            elif tag and tag.group(2) not in EXPLAINED_WARNINGS:
                problems.append("lintian warning the README does not explain: " + line)
        if said.returncode not in (0, 1) or "zarno" not in report and said.returncode != 0:
            problems.append("lintian failed (%d)" % said.returncode)
    for problem in problems:
        print("FAIL", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
