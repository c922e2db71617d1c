// Whether SDL's video driver puts the window on a screen. When no display
// answers, SDL falls back to drivers that draw into memory only: a game
// started there would run unseen, so it says it has no screen and leaves,
// unless the user asked for such a driver by name.
#pragma once

#include <string>

// True when the driver SDL chose (SDL_GetCurrentVideoDriver) shows windows
// on a screen, or when `asked` (SDL_VIDEODRIVER: names split by commas, null
// when unset) names it.
bool driver_shows_screen(const char* driver, const char* asked);

// How input reaches SDL on a video driver. SDL's event wait sleeps until
// the display sends something only on the drivers that wait on its
// connection (x11, wayland, windows, cocoa); on the others it looks for
// events every millisecond, a core kept busy for nothing. Of those, the
// console's (KMSDRM, and "evdev") read the input devices when SDL is
// pumped; those without a screen have no input of their own at all.
enum class DriverInput { waits, read_when_pumped, none };
DriverInput driver_input(const char* driver);

// Why no screen opened, for the line the program leaves with: from DISPLAY
// and WAYLAND_DISPLAY (null when unset), and what was found wrong with
// each (display_probe.h; empty when nothing more is known).
std::string no_screen_reason(const char* display, const char* wayland_display, const std::string& x_problem = {},
                             const std::string& wayland_problem = {});
