// Waiting on the X server's connection itself. SDL asks the server for news
// with several system calls each time it is pumped; a pause that only has
// to notice a key press can sleep on the connection's socket instead and
// pump SDL once something has come.
#pragma once

#include <SDL.h>

#include <optional>

class X11Connection {
public:
    // The window's connection; none when SDL runs on another video driver.
    static std::optional<X11Connection> of(SDL_Window* window);

    // Whether events wait in Xlib's own queue, read with an earlier reply.
    bool queued() const;
    // Waits up to the given milliseconds (0: just looks) for the server to
    // send something; true when it has, or when events are already queued.
    bool wait(int milliseconds) const;

private:
    X11Connection(void* display, int fd) : display_(display), fd_(fd) {}
    [[maybe_unused]] void* display_;  // unused where X11 is left out (no_x11.cpp)
    [[maybe_unused]] int fd_;
};
