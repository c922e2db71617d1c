#!/usr/bin/env python3
"""Draws zarnow's icon with the game's own font and palette: the hoist under
its rail holding an A, a B and a block on the field, the road below; 8x8
cells scaled twice into a 128x128 PNG.

    python3 tools/make_icon.py packaging/zarnow.png
    python3 tools/make_icon.py --check packaging/zarnow.png

The PNG is committed; run this again only when the picture should change.
--check fails when the committed PNG is not what this draws.
"""

import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCALE = 2
BACKGROUND = 1  # blue, as a stage's field

# (row, column, code, foreground) on an 8x8-cell picture, rows and columns from 1.
CELLS = (
    [(1, c, 196, 7) for c in range(1, 9)]              # the rail
    + [(2, 3, 27, 8), (2, 4, 179, 8), (2, 5, 26, 8)]   # the trolley, free to travel
    + [(3, 4, 179, 8)]                                 # the cable
    + [(4, 3, 218, 7), (4, 4, 193, 7), (4, 5, 191, 7)]  # the head
    + [(5, 3, ord("\\"), 7), (5, 4, ord("A"), 13), (5, 5, ord("/"), 7)]  # claws holding an A
    + [(7, 2, ord("B"), 12), (7, 7, ord("*"), 0)]
    + [(8, c, 223, 8) for c in range(1, 9)]            # the road
)


def read_font():
    source = open(os.path.join(ROOT, "screen", "font_cp437.cpp")).read()
    glyphs = [[int(b, 16) for b in m.group(1).split(", ")]
              for m in re.finditer(r"\{\{((?:0x[0-9a-f]{2}, ){7}0x[0-9a-f]{2})\}\}", source)]
    if len(glyphs) != 256:
        sys.exit("font_cp437.cpp: found %d glyphs, not 256" % len(glyphs))
    return glyphs


def read_palette():
    source = open(os.path.join(ROOT, "screen", "palette.h")).read()
    table = source[source.index("vga_colours"):]
    colours = [tuple(int(v) for v in m.groups()) for m in re.finditer(r"\{(\d+), (\d+), (\d+)\}", table)][:16]
    if len(colours) != 16:
        sys.exit("palette.h: found %d colours, not 16" % len(colours))
    return colours


def picture(glyphs):
    pixels = [[BACKGROUND] * 64 for _ in range(64)]
    for row, column, code, foreground in CELLS:
        for y in range(8):
            for x in range(8):
                if glyphs[code][y] & (0x80 >> x):
                    pixels[(row - 1) * 8 + y][(column - 1) * 8 + x] = foreground
    return pixels


def png(pixels, palette, scale):
    size = len(pixels) * scale
    raw = bytearray()
    for y in range(size):
        raw.append(0)  # no filter
        for x in range(size):
            raw += bytes(palette[pixels[y // scale][x // scale]])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)  # 8-bit RGB
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + \
        chunk(b"IEND", b"")


def main():
    args = sys.argv[1:]
    check = args[:1] == ["--check"]
    if check:
        args = args[1:]
    if len(args) != 1:
        sys.exit(__doc__)
    icon = png(picture(read_font()), read_palette(), SCALE)
    if check:
        if open(args[0], "rb").read() != icon:
            sys.exit("%s is not the icon tools/make_icon.py draws; run it again" % args[0])
        return
    with open(args[0], "wb") as out:
        out.write(icon)


if __name__ == "__main__":
    main()
