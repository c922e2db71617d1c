// A build without X11's headers (Windows, or X left out): no picture, wait
// or window-manager check of X's own. The SDL renderer draws the picture,
// SDL's event wait sleeps, and the display places a full-screen window
// itself.
#include "screen/sdl/x11_errors.h"
#include "screen/sdl/x11_picture.h"
#include "screen/sdl/x11_wait.h"
#include "screen/sdl/x11_wm.h"

std::unique_ptr<X11Picture> X11Picture::of(SDL_Window*, std::string* why) {
    if (why) *why = "built without X11";
    return nullptr;
}
X11Picture::~X11Picture() = default;
void X11Picture::present(const Picture&, const ChangedRows&, bool, int, int) {}
std::string X11Picture::path() const { return ""; }

std::optional<X11Connection> X11Connection::of(SDL_Window*) { return std::nullopt; }
bool X11Connection::queued() const { return false; }
bool X11Connection::wait(int) const { return false; }

bool window_manager_makes_full_screen(SDL_Window*) { return true; }
void ask_to_map_full_screen(SDL_Window*) {}

void watch_x11_window(SDL_Window*, const std::string&) {}
void stop_watching_x11_window() {}
std::string x11_screen_problem(const char*) { return ""; }
