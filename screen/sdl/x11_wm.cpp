#include "screen/sdl/x11_wm.h"

#include <X11/Xatom.h>

#include "screen/sdl/x11_window.h"

namespace {

// Whether a property of atoms on the window holds `wanted` (any atom at all for None).
bool holds(Display* display, Window window, const char* property, Atom wanted) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1024, False,
                                          AnyPropertyType, &type, &format, &count, &after, &data);
    bool found = false;
    if (status == Success && data != nullptr && format == 32) {
        const long* values = reinterpret_cast<const long*>(data);  // format 32 comes as longs
        for (unsigned long i = 0; i < count && !found; ++i) {
            found = wanted == None || static_cast<Atom>(values[i]) == wanted;
        }
    }
    if (data) XFree(data);
    return found;
}

}  // namespace

bool window_manager_makes_full_screen(SDL_Window* window) {
    const auto x = x11_window_of(window);
    if (!x) return true;
    const Window root = DefaultRootWindow(x->display);
    // A window manager that follows the desktop conventions names a window
    // of its own on the root window and lists the states it handles.
    return holds(x->display, root, "_NET_SUPPORTING_WM_CHECK", None) &&
           holds(x->display, root, "_NET_SUPPORTED", XInternAtom(x->display, "_NET_WM_STATE_FULLSCREEN", False));
}

void ask_to_map_full_screen(SDL_Window* window) {
    const auto x = x11_window_of(window);
    if (!x) return;
    const long state = static_cast<long>(XInternAtom(x->display, "_NET_WM_STATE_FULLSCREEN", False));
    XChangeProperty(x->display, x->window, XInternAtom(x->display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&state), 1);
}
