// The scale the desktop asks programs to draw at, read where this
// platform's programs read it (screen/desktop_scale.h turns it into the
// window's factor): on X the environment, the settings manager and the X
// resources; on Windows the DPI of the window's monitor. None where the
// platform says nothing or something no desktop would.
#pragma once

#include <SDL.h>

#include <optional>

std::optional<double> desktop_scale_setting(SDL_Window* window);

// Whether the scale is the monitor's own, so that a window moved to
// another monitor may be due another factor (Windows); on X one scale
// holds for the whole desktop.
bool desktop_scale_is_per_monitor();
