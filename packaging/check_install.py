#!/usr/bin/env python3
"""Installs the build into a fresh temporary prefix and checks what a
desktop needs: both programs in bin/, the .desktop entry pointing at
zarnow and its icon, and the icon a 128x128 PNG.

    check_install.py CMAKE BUILD_DIR SOURCE_DESKTOP_FILE
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib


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
                problems.append("icon is %dx%d, not %dx%d" % (width, height, size, size))
        kinds.append(kind)
        at += 12 + length
    if kinds[:1] != [b"IHDR"] or kinds[-1:] != [b"IEND"] or b"IDAT" not in kinds:
        problems.append("PNG chunks %s" % kinds)
    return problems


def main():
    cmake, build, source_desktop = sys.argv[1:4]
    problems = []
    with tempfile.TemporaryDirectory(prefix="zarno-install-") as prefix:
        result = subprocess.run([cmake, "--install", build, "--prefix", prefix], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT)
        if result.returncode != 0:
            print(result.stdout.decode(errors="replace"))
            return 1
        for program in ("zarno", "zarnow"):
            path = os.path.join(prefix, "bin", program)
            if not (os.path.isfile(path) and os.access(path, os.X_OK)):
                problems.append("no executable bin/%s" % program)
        desktop = os.path.join(prefix, "share", "applications", "zarnow.desktop")
        icon = os.path.join(prefix, "share", "icons", "hicolor", "128x128", "apps", "zarno.png")
        if not os.path.isfile(desktop):
            problems.append("no share/applications/zarnow.desktop")
        elif open(desktop, "rb").read() != open(source_desktop, "rb").read():
            problems.append("installed zarnow.desktop differs from the source")
        else:
            entry = dict(line.split("=", 1) for line in open(desktop).read().splitlines() if "=" in line)
            for key, value in (("Exec", "zarnow"), ("Icon", "zarno"), ("Type", "Application"),
                               ("Terminal", "false"), ("Categories", "Game;ArcadeGame;")):
                if entry.get(key) != value:
                    problems.append("%s=%s, not %s" % (key, entry.get(key), value))
        if not os.path.isfile(icon):
            problems.append("no share/icons/hicolor/128x128/apps/zarno.png")
        else:
            problems += png_problems(icon, 128)
        installed = sorted(os.path.relpath(os.path.join(d, f), prefix) for d, _, fs in os.walk(prefix) for f in fs)
    for problem in problems:
        print("FAIL", problem)
    if problems:
        print("installed:", *installed, sep="\n  ")
        return 1
    print("installed:", *installed, sep="\n  ")
    return 0


if __name__ == "__main__":
    sys.exit(main())
