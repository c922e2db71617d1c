// Looking at a display's socket before SDL is given it, or after SDL found
// nothing there: SDL cannot be trusted with a Wayland compositor that hangs
// up (it crashes) or never answers (it waits for ever), and when it finds no
// X server it does not say why.
#pragma once

#include <string>

// How long the Wayland compositor has to answer a round trip.
constexpr double wayland_answer_seconds = 1.5;

// Why the Wayland compositor that these name (as the Wayland client library
// reads them: WAYLAND_DISPLAY, "wayland-0" when unset, a name inside
// XDG_RUNTIME_DIR unless it is a whole path; null when unset) cannot be
// used: it is not there, hangs up, or does not answer a round trip within
// `seconds`. Empty when it answers.
std::string wayland_problem(const char* wayland_display, const char* runtime_dir,
                            double seconds = wayland_answer_seconds);

// Why the X server DISPLAY names could not be reached, as far as trying the
// connections SDL makes (two of them) tells; empty when both could be made
// (the server then answered but refused SDL for its own reasons).
std::string x_server_problem(const char* display);
