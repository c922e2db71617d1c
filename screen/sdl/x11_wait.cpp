#include "screen/sdl/x11_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

std::optional<X11Connection> X11Connection::of(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        return X11Connection(info.info.x11.display, ConnectionNumber(info.info.x11.display));
    }
#else
    (void)window;
#endif
    return std::nullopt;
}

bool X11Connection::queued() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    return QLength(static_cast<Display*>(display_)) > 0;
#else
    return false;
#endif
}

bool X11Connection::wait(int milliseconds) const {
    if (queued()) return true;
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, milliseconds) > 0;
}
