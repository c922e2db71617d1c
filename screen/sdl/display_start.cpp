#include "screen/sdl/display_start.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "screen/sdl/display_probe.h"
#include "screen/sdl/driver.h"
#include "screen/sdl/x11_errors.h"

namespace {

std::vector<std::string> split_names(const std::string& list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start) names.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

// The drivers to try, in SDL's order: those the player named, or else
// every one SDL has that shows a screen.
std::vector<std::string> drivers_to_try(const char* asked) {
    if (asked && *asked) return split_names(asked);
    std::vector<std::string> drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (name && driver_shows_screen(name, nullptr)) drivers.emplace_back(name);
    }
    return drivers;
}

// While SDL's video starts, the input method it opens on X11 (and
// xkbcommon's on Wayland) reads an empty compose table unless the player
// named one. The game's keys (space, Escape, Y, N, the arrows, any key at
// all) are never composed, and the locale's table is some 6000 lines that
// Xlib parses in about 12 ms, a third of the time to the first picture.
// The variable is gone again once the video is up.
#ifndef _WIN32
class NoComposeTable {
public:
    NoComposeTable() : set_(std::getenv("XCOMPOSEFILE") == nullptr && setenv("XCOMPOSEFILE", "/dev/null", 0) == 0) {}
    ~NoComposeTable() {
        if (set_) unsetenv("XCOMPOSEFILE");
    }
    NoComposeTable(const NoComposeTable&) = delete;
    NoComposeTable& operator=(const NoComposeTable&) = delete;

private:
    bool set_;
};
#else
struct NoComposeTable {};  // no compose table to skip
#endif

bool is_wayland(const std::string& name) { return SDL_strcasecmp(name.c_str(), "wayland") == 0; }

// SDL's video on the first of these drivers that comes up.
bool try_drivers(const std::vector<std::string>& drivers) {
    if (drivers.empty()) return false;
    std::string list;
    for (const std::string& name : drivers) list += (list.empty() ? "" : ",") + name;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, list.c_str(), SDL_HINT_OVERRIDE);
    [[maybe_unused]] const NoComposeTable no_compose_table{};
    const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return up;
}

}  // namespace

bool start_sdl_video() {
#ifndef _WIN32
    // Both programs' windows have one class, zarno, the name the desktop
    // entry gives as StartupWMClass, so that a dock matches the window to the
    // entry whichever program its action started (SDL would name the class
    // after the program). A class the player set stays.
    setenv("SDL_VIDEO_X11_WMCLASS", "zarno", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "zarno", 0);
#endif
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const std::vector<std::string> drivers = drivers_to_try(asked);
    // What comes before Wayland is tried first: checking that a compositor
    // answers can take a moment, which a desktop with an X server need not
    // spend.
    const auto wayland = std::ranges::find_if(drivers, is_wayland);
    std::vector<std::string> rest(wayland, drivers.end());
    if (try_drivers({drivers.begin(), wayland})) return true;
    std::string wayland_trouble;
    if (wayland != drivers.end()) {
        const char* socket = std::getenv("WAYLAND_SOCKET");
        // A socket handed over by the compositor that started the game is
        // its own; otherwise the compositor must answer first.
        if (!(socket && *socket))
            wayland_trouble = wayland_problem(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR"));
        if (!wayland_trouble.empty()) rest.erase(rest.begin());
    }
    if (try_drivers(rest)) return true;
    if (asked && *asked && wayland_trouble.empty()) return false;  // SDL's own reason for the drivers named
    const char* display = std::getenv("DISPLAY");
    std::string x_trouble = display && *display ? x_server_problem(display) : "";
    if (x_trouble.empty() && display && *display) x_trouble = x11_screen_problem(display);
    SDL_SetError("%s", no_screen_reason(display, std::getenv("WAYLAND_DISPLAY"), x_trouble, wayland_trouble).c_str());
    return false;
}
