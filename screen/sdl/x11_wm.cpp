#include "screen/sdl/x11_wm.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {
// Xlib as SDL reaches it, loaded at run time: this file needs no X library to
// link against (the picture path, sdl_x11_picture.cpp, is what links Xlib).
struct Xlib {
    void* library = SDL_LoadObject("libX11.so.6");
    decltype(&XInternAtom) intern_atom = reinterpret_cast<decltype(&XInternAtom)>(find("XInternAtom"));
    decltype(&XGetWindowProperty) get_property =
        reinterpret_cast<decltype(&XGetWindowProperty)>(find("XGetWindowProperty"));
    decltype(&XFree) free = reinterpret_cast<decltype(&XFree)>(find("XFree"));
    decltype(&XChangeProperty) change_property = reinterpret_cast<decltype(&XChangeProperty)>(find("XChangeProperty"));

    Xlib() = default;
    Xlib(const Xlib&) = delete;
    Xlib& operator=(const Xlib&) = delete;
    ~Xlib() {
        if (library) SDL_UnloadObject(library);
    }
    void* find(const char* name) const { return library ? SDL_LoadFunction(library, name) : nullptr; }
    bool usable() const { return intern_atom && get_property && free; }

    // Whether a property of atoms holds `wanted` (any atom at all for None).
    bool holds(Display* display, Window window, const char* property, Atom wanted) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const int status = get_property(display, window, intern_atom(display, property, False), 0, 1024, False,
                                        AnyPropertyType, &type, &format, &count, &after, &data);
        bool found = false;
        if (status == Success && data != nullptr && format == 32) {
            const long* values = reinterpret_cast<const long*>(data);  // format 32 comes as longs
            for (unsigned long i = 0; i < count && !found; ++i) {
                found = wanted == None || static_cast<Atom>(values[i]) == wanted;
            }
        }
        if (data) free(data);
        return found;
    }
};
}  // namespace
#endif

bool window_manager_makes_full_screen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
    const Xlib x;
    if (!x.usable()) return true;
    Display* display = info.info.x11.display;
    const Window root = DefaultRootWindow(display);
    // A window manager that follows the desktop conventions names a window
    // of its own on the root window and lists the states it handles.
    return x.holds(display, root, "_NET_SUPPORTING_WM_CHECK", None) &&
           x.holds(display, root, "_NET_SUPPORTED", x.intern_atom(display, "_NET_WM_STATE_FULLSCREEN", False));
#else
    (void)window;
    return true;
#endif
}

void ask_to_map_full_screen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    const Xlib x;
    if (!x.usable() || !x.change_property) return;
    Display* display = info.info.x11.display;
    const long state = static_cast<long>(x.intern_atom(display, "_NET_WM_STATE_FULLSCREEN", False));
    x.change_property(display, info.info.x11.window, x.intern_atom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(&state), 1);
#else
    (void)window;
#endif
}
