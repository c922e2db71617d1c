#include "screen/sdl/driver.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {
// SDL's drivers without a screen: two draw nowhere, one into memory.
// "evdev" is the one that draws nowhere with the console's input devices.
constexpr std::array<std::string_view, 3> unseen_drivers{"dummy", "evdev", "offscreen"};

bool same_name(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Whether the list of names SDL_VIDEODRIVER holds (as SDL reads it: commas
// between, any case) names this driver.
bool names(std::string_view list, std::string_view driver) {
    while (true) {
        const std::size_t comma = list.find(',');
        if (same_name(list.substr(0, comma), driver)) return true;
        if (comma == std::string_view::npos) return false;
        list.remove_prefix(comma + 1);
    }
}

// SDL's drivers whose event wait sleeps on the display's connection.
constexpr std::array<std::string_view, 4> sleeping_drivers{"cocoa", "wayland", "windows", "x11"};

bool set(const char* variable) { return variable != nullptr && *variable != '\0'; }
}  // namespace

bool driver_shows_screen(const char* driver, const char* asked) {
    if (driver == nullptr) return false;
    const bool unseen = std::ranges::any_of(unseen_drivers, [&](std::string_view d) { return same_name(d, driver); });
    return !unseen || (asked != nullptr && names(asked, driver));
}

DriverInput driver_input(const char* driver) {
    if (driver == nullptr) return DriverInput::none;
    const auto is = [&](std::string_view d) { return same_name(d, driver); };
    if (std::ranges::any_of(sleeping_drivers, is)) return DriverInput::waits;
    // "evdev" draws nowhere, but reads the console's input devices.
    if (is("evdev") || !std::ranges::any_of(unseen_drivers, is)) return DriverInput::read_when_pumped;
    return DriverInput::none;
}

std::string no_screen_reason(const char* display, const char* wayland_display, const std::string& x_problem,
                             const std::string& wayland_problem) {
    std::string reason = display == nullptr   ? "DISPLAY is not set"
                         : *display == '\0'   ? "DISPLAY is empty"
                         : !x_problem.empty() ? x_problem
                                              : "no X server answers at DISPLAY=" + std::string{display};
    if (set(wayland_display)) {
        reason += ", and no Wayland compositor at WAYLAND_DISPLAY=" + std::string{wayland_display};
        if (!wayland_problem.empty()) reason += " (" + wayland_problem + ")";
    }
    return reason;
}
