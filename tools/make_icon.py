#!/usr/bin/env python3
"""Draws the game's icon with its own font and palette: the hoist under its
rail holding an A over the field, the road below. One picture per size a
desktop asks for (smaller sizes show fewer cells, so that every glyph keeps
its own pixels), a scalable SVG of the 64-pixel picture, the same
picture as palette indices in C++ for the window's own icon, the web
page's icons (192 and 512 pixels, and a maskable one whose picture keeps
inside the middle that any mask leaves), and every desktop size in one
Windows icon for the .exe files.

    python3 tools/make_icon.py           # writes every file below
    python3 tools/make_icon.py --check   # fails when a committed file is not what this draws

Writes packaging/icons/hicolor/NxN/apps/zarno.png, packaging/icons/hicolor/
scalable/apps/zarno.svg, screen/sdl/window_icon.cpp, web/icons/*.png and
packaging/windows/zarno.ico. The files are committed;
run this again only when the picture should change.
"""

import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ICONS = os.path.join("packaging", "icons", "hicolor")
WINDOW_ICON = os.path.join("screen", "sdl", "window_icon.cpp")
WINDOWS_ICON = os.path.join("packaging", "windows", "zarno.ico")
BACKGROUND = 1  # blue, as a stage's field


def cell(row, column, code, foreground):
    """A glyph on the grid of 8x8 cells, rows and columns from 1."""
    return ((row - 1) * 8, (column - 1) * 8, code, foreground)


# (y, x, code, foreground): glyphs at pixel positions, clipped to the picture.
# The whole scene, 8x8 cells.
SCENE = (
    [cell(1, c, 196, 7) for c in range(1, 9)]              # the rail
    + [cell(2, 3, 27, 8), cell(2, 4, 179, 8), cell(2, 5, 26, 8)]   # the trolley, free to travel
    + [cell(3, 4, 179, 8)]                                 # the cable
    + [cell(4, 3, 218, 7), cell(4, 4, 193, 7), cell(4, 5, 191, 7)]  # the head
    + [cell(5, 3, ord("\\"), 7), cell(5, 4, ord("A"), 13), cell(5, 5, ord("/"), 7)]  # claws holding an A
    + [cell(7, 2, ord("B"), 12), cell(7, 7, ord("*"), 0)]
    + [cell(8, c, 223, 8) for c in range(1, 9)]            # the road
)
# 6x6 cells: rail, cable, head, claws with the A, a B, the road.
MIDDLE = (
    [cell(1, c, 196, 7) for c in range(1, 7)] + [cell(2, 3, 179, 8)]
    + [cell(3, 2, 218, 7), cell(3, 3, 193, 7), cell(3, 4, 191, 7)]
    + [cell(4, 2, ord("\\"), 7), cell(4, 3, ord("A"), 13), cell(4, 4, ord("/"), 7)]
    + [cell(5, 6, ord("B"), 12)] + [cell(6, c, 223, 8) for c in range(1, 7)]
)
# 4x4 cells: head on the rail, claws with the A, the road.
SMALL = (
    [cell(1, c, 196, 7) for c in range(1, 5)]
    + [cell(2, 1, 218, 7), cell(2, 2, 193, 7), cell(2, 3, 191, 7)]
    + [cell(3, 1, ord("\\"), 7), cell(3, 2, ord("A"), 13), cell(3, 3, ord("/"), 7), cell(3, 4, ord("B"), 12)]
    + [cell(4, c, 223, 8) for c in range(1, 5)]
)
# 3x3 cells: the head, the claws with the A, the road.
TINY = (
    [cell(1, 1, 218, 7), cell(1, 2, 193, 7), cell(1, 3, 191, 7)]
    + [cell(2, 1, ord("\\"), 7), cell(2, 2, ord("A"), 13), cell(2, 3, ord("/"), 7)]
    + [cell(3, c, 223, 8) for c in range(1, 4)]
)
# 16 pixels: the rail and cable with the A hanging from it, half a cell in.
SMALLEST = [(0, x, 194 if x == 4 else 196, 7) for x in (-4, 4, 12)] + [(8, 4, ord("A"), 13)]

# size in pixels: (picture, its side in pixels, scale)
SIZES = {
    16: (SMALLEST, 16, 1),
    24: (TINY, 24, 1),
    32: (SMALL, 32, 1),
    48: (MIDDLE, 48, 1),
    64: (SCENE, 64, 1),
    128: (SCENE, 64, 2),
    256: (SCENE, 64, 4),
}
WINDOW_SIZE = 64
# The page's icons: name, (picture, side, scale), and the border of background
# pixels round the scaled picture. A maskable icon may lose everything outside
# a circle of 80% of its width: the 64-pixel scene at 4x, 256 of 512, is
# well inside it.
WEB_ICONS = os.path.join("web", "icons")
WEB_SIZES = {
    "icon-192.png": ((SCENE, 64, 3), 0),
    "icon-512.png": ((SCENE, 64, 8), 0),
    "icon-maskable-512.png": ((SCENE, 64, 4), 128),
}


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


def picture(glyphs, glyph_places, side):
    """Rows of palette indices."""
    pixels = [[BACKGROUND] * side for _ in range(side)]
    for top, left, code, foreground in glyph_places:
        for y in range(8):
            for x in range(8):
                py, px = top + y, left + x
                if 0 <= py < side and 0 <= px < side and glyphs[code][y] & (0x80 >> x):
                    pixels[py][px] = foreground
    return pixels


def png(pixels, palette, scale, border=0):
    inner = len(pixels) * scale
    size = inner + 2 * border
    raw = bytearray()
    for y in range(size):
        raw.append(0)  # no filter
        for x in range(size):
            py, px = y - border, x - border
            inside = 0 <= py < inner and 0 <= px < inner
            raw += bytes(palette[pixels[py // scale][px // scale] if inside else BACKGROUND])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)  # 8-bit RGB
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + \
        chunk(b"IEND", b"")


def bitmap(pixels, palette, scale):
    """One picture of a Windows icon as a device-independent bitmap: its
    header (twice the height, for the mask after the colours), the pixels
    bottom row first as blue, green, red and opaque alpha, then the mask of
    one bit a pixel, all clear (every pixel shows), each row padded to 32 bits."""
    size = len(pixels) * scale
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = bytearray()
    for y in reversed(range(size)):
        for x in range(size):
            red, green, blue = palette[pixels[y // scale][x // scale]]
            colours += bytes((blue, green, red, 255))
    mask = bytes(((size + 31) // 32) * 4 * size)
    return header + bytes(colours) + mask


def ico(pictures):
    """A Windows icon of (side, image bytes) pictures: the directory, then
    the images. 256 pixels is stored as PNG, as Windows expects; the smaller
    sizes as bitmaps, which every version reads."""
    directory = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(directory) + 16 * len(pictures)
    entries, images = b"", b""
    for side, image in pictures:
        entries += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, 1, 32, len(image), offset)
        images += image
        offset += len(image)
    return directory + entries + images


def svg(pixels, palette):
    """One rectangle per run of equal pixels in a row, on the background."""
    side = len(pixels)
    hexes = ["#%02x%02x%02x" % c for c in palette]
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
             'shape-rendering="crispEdges">' % (side, side, side, side),
             '<rect width="%d" height="%d" fill="%s"/>' % (side, side, hexes[BACKGROUND])]
    for y, row in enumerate(pixels):
        x = 0
        while x < side:
            end = x
            while end < side and row[end] == row[x]:
                end += 1
            if row[x] != BACKGROUND:
                lines.append('<rect x="%d" y="%d" width="%d" height="1" fill="%s"/>' % (x, y, end - x, hexes[row[x]]))
            x = end
    lines.append("</svg>")
    return ("\n".join(lines) + "\n").encode()


def window_icon(pixels):
    """The picture as C++: one hex digit, a palette index, per pixel."""
    side = len(pixels)
    lines = ["// Generated by tools/make_icon.py from the game's font and palette. Do not edit.",
             '#include "screen/sdl/window_icon.h"',
             "",
             "// clang-format off",
             "const std::array<const char*, window_icon_size> window_icon_rows = {"]
    lines += ['    "%s",' % "".join("%x" % p for p in row) for row in pixels]
    lines += ["};", "// clang-format on", ""]
    assert side == WINDOW_SIZE
    return "\n".join(lines).encode()


def outputs():
    glyphs, palette = read_font(), read_palette()
    files = {}
    windows = []
    for size, (places, side, scale) in SIZES.items():
        pixels = picture(glyphs, places, side)
        made = png(pixels, palette, scale)
        files[os.path.join(ICONS, "%dx%d" % (size, size), "apps", "zarno.png")] = made
        # Windows takes its largest size as a PNG, the others as bitmaps.
        windows.append((size, made if size >= 256 else bitmap(pixels, palette, scale)))
    for name, ((places, side, scale), border) in WEB_SIZES.items():
        files[os.path.join(WEB_ICONS, name)] = png(picture(glyphs, places, side), palette, scale, border)
    scene = picture(glyphs, SCENE, 64)
    files[os.path.join(ICONS, "scalable", "apps", "zarno.svg")] = svg(scene, palette)
    files[WINDOW_ICON] = window_icon(scene)
    files[WINDOWS_ICON] = ico(windows)
    return files


def main():
    args = sys.argv[1:]
    if args not in ([], ["--check"]):
        sys.exit(__doc__)
    stale = []
    for name, content in outputs().items():
        path = os.path.join(ROOT, name)
        if args:
            try:
                same = open(path, "rb").read() == content
            except FileNotFoundError:
                same = False
            if not same:
                stale.append(name)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(content)
    if stale:
        sys.exit("not what tools/make_icon.py draws (run it again): " + ", ".join(stale))


if __name__ == "__main__":
    main()
