/*
 * Looks first at the events Xlib has already read into its own queue and only then sleeps in poll
 * on the connection's socket.
 */
#include "screen/sdl/x11_wait.h"

#include <poll.h>

#include "screen/sdl/x11_window.h"

std::optional<X11Connection> X11Connection::of(SDL_Window* window) {
    const auto x = x11_window_of(window);
    if (!x) return std::nullopt;
    return X11Connection(x->display, ConnectionNumber(x->display));
}

bool X11Connection::queued() const { return QLength(static_cast<Display*>(display_)) > 0; }

bool X11Connection::wait(int milliseconds) const {
    // Events already taken off the socket would not wake poll.
    if (queued()) return true;
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, milliseconds) > 0;
}
