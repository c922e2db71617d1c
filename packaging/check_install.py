#!/usr/bin/env python3
"""Installs the build into a fresh temporary prefix and checks what a
desktop and a player need there: both programs in games/, the menu's
launcher, a desktop entry that desktop-file-validate accepts and that starts
both programs through the launcher, icons in every hicolor size (real PNGs
of that size, and the SVG), the AppStream metadata, the gzip'd manual pages,
the Debian changelog and copyright.

    check_install.py CMAKE BUILD_DIR DESKTOP_FILE_VALIDATE
"""

import gzip
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def png_problems(path, size):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return ["%s is no PNG" % path]
    problems, at, kinds = [], 8, []
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 4:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(body) & 0xffffffff != crc:
            problems.append("bad CRC in %s chunk" % kind.decode())
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[4:12])
            if (width, height) != (size, size):
                problems.append("%s is %dx%d, not %dx%d" % (path, width, height, size, size))
        kinds.append(kind)
        at += 12 + length
    if kinds[:1] != [b"IHDR"] or kinds[-1:] != [b"IEND"] or b"IDAT" not in kinds:
        problems.append("PNG chunks %s" % kinds)
    return problems


def desktop_problems(path, prefix, validate):
    problems = []
    result = subprocess.run([validate, path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if result.returncode != 0 or result.stdout.strip():
        problems.append("desktop-file-validate: " + result.stdout.decode(errors="replace").strip())
    groups, group = {}, None
    for line in open(path).read().splitlines():
        if line.startswith("["):
            group = groups.setdefault(line.strip("[]"), {})
        elif "=" in line:
            key, value = line.split("=", 1)
            group[key] = value
    launcher = os.path.join(prefix, "libexec", "zarno", "from-menu")
    want = {
        "Desktop Entry": {"Exec": launcher + " zarnow", "Icon": "zarno", "Type": "Application",
                          "Terminal": "false", "StartupWMClass": "zarno", "Categories": "Game;ArcadeGame;",
                          "Actions": "full-screen;"},
        "Desktop Action full-screen": {"Exec": launcher + " zarno"},
    }
    for name, keys in want.items():
        for key, value in keys.items():
            if groups.get(name, {}).get(key) != value:
                problems.append("[%s] %s=%s, not %s" % (name, key, groups.get(name, {}).get(key), value))
    return problems


def main():
    cmake, build, validate = sys.argv[1:4]
    problems = []
    with tempfile.TemporaryDirectory(prefix="zarno-install-") as prefix:
        result = subprocess.run([cmake, "--install", build, "--prefix", prefix], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT)
        if result.returncode != 0:
            print(result.stdout.decode(errors="replace"))
            return 1

        def at(*parts):
            return os.path.join(prefix, *parts)
        for path in (at("games", "zarno"), at("games", "zarnow"), at("libexec", "zarno", "from-menu")):
            if not (os.path.isfile(path) and os.access(path, os.X_OK)):
                problems.append("no executable " + os.path.relpath(path, prefix))
        desktop = at("share", "applications", "zarno.desktop")
        if os.path.isfile(desktop):
            problems += desktop_problems(desktop, prefix, validate)
        else:
            problems.append("no share/applications/zarno.desktop")
        for size in ICON_SIZES:
            icon = at("share", "icons", "hicolor", "%dx%d" % (size, size), "apps", "zarno.png")
            problems += png_problems(icon, size) if os.path.isfile(icon) else ["no " + icon]
        svg = at("share", "icons", "hicolor", "scalable", "apps", "zarno.svg")
        if not os.path.isfile(svg) or b"<svg" not in open(svg, "rb").read():
            problems.append("no scalable icon")
        if not os.path.isfile(at("share", "metainfo", "example.zarno.zarno.metainfo.xml")):
            problems.append("no share/metainfo/example.zarno.zarno.metainfo.xml")
        for name, text in (("man/man6/zarno.6.gz", b".TH ZARNO 6"), ("man/man6/zarnow.6.gz", b".TH ZARNOW 6"),
                           ("doc/zarno/changelog.Debian.gz", b"zarno (")):
            path = at("share", *name.split("/"))
            if not os.path.isfile(path):
                problems.append("no share/" + name)
            elif text not in gzip.open(path).read():
                problems.append("share/%s holds no %r" % (name, text))
        if not os.path.isfile(at("share", "doc", "zarno", "copyright")):
            problems.append("no share/doc/zarno/copyright")
        installed = sorted(os.path.relpath(os.path.join(d, f), prefix) for d, _, fs in os.walk(prefix) for f in fs)
    for problem in problems:
        print("FAIL", problem)
    print("installed:", *installed, sep="\n  ")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
