#include "screen/sdl/x11_errors.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "screen/sdl/x11_window.h"

namespace {

Window watched = 0;
std::string program_name;
XErrorHandler earlier_handler = nullptr;

// What a request about the window gets once it is gone.
bool window_gone(int error_code) { return error_code == BadWindow || error_code == BadDrawable; }

[[noreturn]] void say_and_end(const char* what) {
    std::fprintf(stderr, "%s: %s\n", program_name.c_str(), what);
    std::fflush(stderr);
    // Not exit(): whatever would still run at exit would talk to the X
    // server again.
    std::_Exit(1);
}

int on_error(Display* display, XErrorEvent* error) {
    if (watched != 0 && error->resourceid == watched && window_gone(error->error_code)) {
        say_and_end("its window was destroyed by another program");
    }
    return earlier_handler ? earlier_handler(display, error) : 0;
}

int on_connection_lost(Display*) { say_and_end("the connection to the X server was lost"); }

}  // namespace

void watch_x11_window(SDL_Window* window, const std::string& program) {
    const auto x = x11_window_of(window);
    if (!x) return;
    program_name = program;
    watched = x->window;
    // Installed once: installed again it would find itself as the one before.
    static const bool installed = [] {
        earlier_handler = XSetErrorHandler(on_error);
        XSetIOErrorHandler(on_connection_lost);
        return true;
    }();
    (void)installed;
}

void stop_watching_x11_window() { watched = 0; }

std::string x11_screen_problem(const char* display) {
    if (display == nullptr) return "";
    const std::string_view name{display};
    // ":0.1", "host:0.1": the screen follows the last dot after the colon.
    const std::size_t colon = name.rfind(':');
    const std::size_t dot = name.rfind('.');
    if (colon == std::string_view::npos || dot == std::string_view::npos || dot < colon) return "";
    const std::string screen_text{name.substr(dot + 1)};
    if (screen_text.empty() || screen_text.find_first_not_of("0123456789") != std::string::npos) return "";
    const std::string server{name.substr(0, dot)};
    Display* x = XOpenDisplay(server.c_str());
    if (!x) return "";
    const int screens = ScreenCount(x);
    XCloseDisplay(x);
    const long screen = std::strtol(screen_text.c_str(), nullptr, 10);
    if (screen < screens) return "";
    return "the X server at DISPLAY=" + std::string{display} + " has no screen " + screen_text +
           (screens == 1 ? " (its only screen is 0)" : " (its screens are 0 to " + std::to_string(screens - 1) + ")");
}
