// The X display and window behind an SDL window, for the code that talks to
// X itself (the picture, the wait, the window manager's full screen); none
// when SDL runs the window on another video driver.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>

struct X11Window {
    Display* display;
    Window window;
};

inline std::optional<X11Window> x11_window_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return X11Window{info.info.x11.display, info.info.x11.window};
}
