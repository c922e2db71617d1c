#!/usr/bin/env python3
"""The game's window carries its own icon: under a bare X server (Xvfb, no
window manager, no desktop entry) the window's _NET_WM_ICON is the 64x64
picture tools/make_icon.py draws, pixel for pixel; and its class is the
desktop entry's StartupWMClass, by which a dock matches the running window
to the entry.

    check_window_icon.py PROGRAM DESKTOP_ENTRY
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path[:0] = [os.path.join(ROOT, "tests", "window"), os.path.join(ROOT, "tools")]

import make_icon  # noqa: E402
import xsession  # noqa: E402


def expected_icon():
    palette = make_icon.read_palette()
    pixels = make_icon.picture(make_icon.read_font(), make_icon.SCENE, make_icon.WINDOW_SIZE)
    argb = [0xFF000000 | (r << 16) | (g << 8) | b for r, g, b in palette]
    return [make_icon.WINDOW_SIZE, make_icon.WINDOW_SIZE] + [argb[p] for row in pixels for p in row]


def main():
    program, entry = sys.argv[1:3]
    wm_class = re.search(r"^StartupWMClass=(.*)$", open(entry).read(), re.M)
    if not wm_class:
        print("%s has no StartupWMClass" % entry)
        return 1
    # No screenshot is read back here, so the game needs no cells tool.
    with xsession.Xvfb(640, 480) as x, xsession.Game(x, program, os.devnull,
                                                     env={"SDL_RENDER_DRIVER": "software"}) as game:
        window = game.wait_for_window()
        said = x.run(["xprop", "-id", window, "-notype", "-f", "_NET_WM_ICON", "32c", "=$0+\n",
                      "_NET_WM_ICON"]).stdout.decode()
        if "=" not in said or "not found" in said:
            print("the window has no _NET_WM_ICON:", said.strip())
            return 1
        said_class = x.run(["xprop", "-id", window, "-notype", "WM_CLASS"]).stdout.decode()
        classes = re.findall(r'"([^"]*)"', said_class)
        if classes[1:2] != [wm_class.group(1)]:
            print("the window's class is %s, not the desktop entry's %s" % (said_class.strip(), wm_class.group(1)))
            return 1
        icon = [int(v) for v in said.split("=", 1)[1].split(",")]
        want = expected_icon()
        if icon[:2] != want[:2]:
            print("the window's icon is %sx%s, not %dx%d" % (icon[0], icon[1], want[0], want[1]))
            return 1
        wrong = [i - 2 for i, (a, b) in enumerate(zip(icon, want)) if a != b]
        if len(icon) != len(want) or wrong:
            print("%d values, %d pixels differ from the drawn icon, first at %s" % (
                len(icon), len(wrong), [divmod(i, want[0]) for i in wrong[:3]]))
            return 1
    print("the window carries the %dx%d icon and the class %s" % (want[0], want[1], wm_class.group(1)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
