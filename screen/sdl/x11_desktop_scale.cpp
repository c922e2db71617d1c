// The desktop's scale on X, first found wins, as GTK programs look for it:
// GDK_SCALE in the environment, the settings manager's
// Gdk/WindowScalingFactor (XSETTINGS), then Xft.dpi among the X resources
// (which XWayland desktops set for X programs too).
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "screen/desktop_scale.h"
#include "screen/sdl/desktop_scale_setting.h"
#include "screen/sdl/x11_window.h"

namespace {

bool x_error_seen = false;

int note_x_error(Display*, XErrorEvent*) {
    x_error_seen = true;
    return 0;
}

// The settings manager's blob: the _XSETTINGS_SETTINGS property of the
// window that owns the selection _XSETTINGS_S<screen>. The manager may quit
// at any moment, its window with it: an X error while reading counts as no
// setting rather than ending the game, as Xlib's own handler would.
std::optional<double> xsettings_scale(Display* display, int screen) {
    char selection_name[32];
    std::snprintf(selection_name, sizeof selection_name, "_XSETTINGS_S%d", screen);
    // Only atoms that exist: without a settings manager none is made.
    const Atom selection = XInternAtom(display, selection_name, True);
    const Atom settings = XInternAtom(display, "_XSETTINGS_SETTINGS", True);
    if (selection == None || settings == None) return std::nullopt;
    const Window owner = XGetSelectionOwner(display, selection);
    if (owner == None) return std::nullopt;

    XSync(display, False);
    x_error_seen = false;
    const auto previous = XSetErrorHandler(note_x_error);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // 64 KB at most: a desktop's settings take a few KB.
    const int status =
        XGetWindowProperty(display, owner, settings, 0, 16384, False, settings, &type, &format, &count, &after, &data);
    XSync(display, False);
    XSetErrorHandler(previous);
    std::optional<double> scale;
    if (status == Success && !x_error_seen && data && type == settings && format == 8) {
        scale = scale_of_xsettings({data, count});
    }
    if (data) XFree(data);
    return scale;
}

}  // namespace

std::optional<double> desktop_scale_setting(SDL_Window* window) {
    if (const char* gdk = std::getenv("GDK_SCALE")) {
        if (const auto scale = scale_of_gdk_scale(gdk)) return scale;
    }
    const auto x = x11_window_of(window);
    if (!x) return std::nullopt;
    XWindowAttributes attributes;
    const int screen =
        XGetWindowAttributes(x->display, x->window, &attributes) ? XScreenNumberOfScreen(attributes.screen) : 0;
    if (const auto scale = xsettings_scale(x->display, screen)) return scale;
    // The resources as they were when SDL connected, as every X program reads them.
    const char* resources = XResourceManagerString(x->display);
    if (!resources) return std::nullopt;
    const auto dpi = resource_value(resources, "Xft.dpi");
    return dpi ? scale_of_dpi(*dpi) : std::nullopt;
}

bool desktop_scale_is_per_monitor() { return false; }
