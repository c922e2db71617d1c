"""Exec to first picture as a player sees it: the game started, and the
screen looked at from outside until it shows the picture the game settles
on. Standard library only (Xlib and the DAMAGE extension through ctypes).

A player's eyes cost the X server nothing, and a look does: a dozen
GetImage requests take the server some 0.6 ms here, whatever their size.
Looks made one after another as fast as the server answers would hold up
the game's own requests by about as much as they measure. So the looks
follow the screen's damage: the server reports each change to the screen
(its DAMAGE extension, on the root window) and the screen is looked at
after each report, and between reports only now and then. Without the
extension the screen is looked at every millisecond, as before.

The picture looked for is the one on the screen once the game has settled
(the title screen, checked cell by cell by the caller); the looks compare a
dozen of its cells, spread over the grid and including the last row a
present draws, with what the screen shows there. The time is that of the
first look at which every one of them matched.
"""

import ctypes
import ctypes.util
import select
import time

ZPIXMAP = 2
ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)

_xlib = None
_xdamage = None


def xlib():
    global _xlib
    if _xlib is None:
        _xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
        _xlib.XOpenDisplay.restype = ctypes.c_void_p
        _xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        _xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        _xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        _xlib.XGetImage.restype = ctypes.c_void_p
        _xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        _xlib.XDestroyImage.argtypes = [ctypes.c_void_p]
        _xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        _xlib.XDefaultGC.restype = ctypes.c_void_p
        _xlib.XDefaultGC.argtypes = [ctypes.c_void_p, ctypes.c_int]
        _xlib.XFillRectangle.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                         ctypes.c_uint, ctypes.c_uint]
        _xlib.XSetForeground.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_ulong]
        _xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        _xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
        _xlib.XPending.argtypes = [ctypes.c_void_p]
        _xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    return _xlib


def xdamage():
    """libXdamage, or None where it is missing."""
    global _xdamage
    if _xdamage is None:
        found = ctypes.util.find_library("Xdamage")
        if not found:
            return None
        _xdamage = ctypes.CDLL(found)
        _xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                   ctypes.POINTER(ctypes.c_int)]
        _xdamage.XDamageCreate.restype = ctypes.c_ulong
        _xdamage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        _xdamage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        _xdamage.XDamageDestroy.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    return _xdamage


DAMAGE_REPORT_NON_EMPTY = 3  # one report each time the damage goes from none to some
XEVENT_BYTES = 192  # an XEvent union and then some


class XImageHead(ctypes.Structure):
    """The leading fields of Xlib's XImage."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class ScreenLooker:
    """A connection of its own to the display, reading rectangles of the root window."""

    def __init__(self, display):
        self.lib = xlib()
        self.display = self.lib.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("cannot open %s" % display)
        self.root = self.lib.XDefaultRootWindow(self.display)
        self.damage = None
        self._event = ctypes.create_string_buffer(XEVENT_BYTES)

    def follow_damage(self):
        """Has the server report changes to the screen; False where it has
        no DAMAGE extension."""
        damage = xdamage()
        events, errors = ctypes.c_int(), ctypes.c_int()
        if damage is None or not damage.XDamageQueryExtension(self.display, ctypes.byref(events),
                                                              ctypes.byref(errors)):
            return False
        self.damage = damage.XDamageCreate(self.display, self.root, DAMAGE_REPORT_NON_EMPTY)
        self.lib.XSync(self.display, 0)
        return True

    def wait_for_damage(self, seconds):
        """Waits up to seconds for the screen to change, and starts counting
        its changes afresh: a change after this is reported again. True when
        it changed."""
        if not self.lib.XPending(self.display):
            select.select([self.lib.XConnectionNumber(self.display)], [], [], seconds)
        changed = False
        while self.lib.XPending(self.display):
            self.lib.XNextEvent(self.display, self._event)
            changed = True
        if changed:
            xdamage().XDamageSubtract(self.display, self.damage, 0, 0)
        return changed

    def rect(self, x, y, w, h):
        image = self.lib.XGetImage(self.display, self.root, x, y, w, h, ALL_PLANES, ZPIXMAP)
        if not image:
            return None
        head = XImageHead.from_address(image)
        data = ctypes.string_at(head.data, head.bytes_per_line * h)
        self.lib.XDestroyImage(image)
        return data

    def paint_black(self, width, height):
        """Fills the whole screen with black once: Xvfb's screen memory is
        only touched when first drawn in, which a real display's never
        waits for."""
        gc = self.lib.XDefaultGC(self.display, 0)
        self.lib.XSetForeground(self.display, gc, 0)
        self.lib.XFillRectangle(self.display, self.root, gc, 0, 0, width, height)
        self.lib.XSync(self.display, 0)

    def close(self):
        if self.damage is not None:
            xdamage().XDamageDestroy(self.display, self.damage)
        self.lib.XCloseDisplay(self.display)


# The cells looked at (row, column): corners, the banner, the prompt, the
# last row's ends.
CELLS = [(1, 1), (1, 40), (2, 2), (2, 39), (9, 4), (11, 18), (13, 36), (23, 13), (23, 27), (29, 39), (30, 1),
         (30, 40)]


def cell_rects(factor, left, top):
    size = 8 * factor
    return [(left + (c - 1) * size, top + (r - 1) * size, size, size) for r, c in CELLS]


LOOK_PAUSE = 0.001  # seconds between two looks without DAMAGE
QUIET_LOOK = 0.05  # seconds between two looks while the screen reports no change
STEADY = 0.5  # seconds the looks must stay the same before the picture is checked


def first_picture_time(x, start, place, settled, timeout=10.0):
    """Starts the game with start() (which returns the time of its exec),
    looks at the screen until it settles (settled() true, called now and
    then; the screen then shows the wanted picture), and gives the seconds
    from exec to the first look that matched the settled picture at the
    given place (factor, left, top)."""
    looker = ScreenLooker(x.display)
    try:
        rects = cell_rects(*place)
        looks = []
        damage = looker.follow_damage()
        exec_time = start()
        deadline = exec_time + timeout
        # settled() takes a screenshot, which would hold up the looks: it is
        # asked only once they have shown the same for a while.
        same_since = None
        while time.monotonic() < deadline:
            if damage:
                looker.wait_for_damage(QUIET_LOOK)
            seen = [looker.rect(*r) for r in rects]
            now = time.monotonic()
            if not looks or seen != looks[-1][1]:
                same_since = now
            looks.append((now, seen))
            if now - same_since >= STEADY and settled():
                break
            # Without reports, a moment between looks, so that the X server
            # is not kept from the game's own requests: a look's time is
            # that of its end.
            if not damage:
                time.sleep(LOOK_PAUSE)
        else:
            raise RuntimeError("the game did not settle within %.0f s" % timeout)
        wanted = [looker.rect(*r) for r in rects]
        for at, seen in looks:
            if seen == wanted:
                return at - exec_time
        return float("nan")
    finally:
        looker.close()
