// How big the window opens on a desktop that scales its programs (a 4K
// monitor at 2x, a laptop at 150%): the desktop's scale as the settings
// that X programs read say it, and the whole factor of 320x240 the window
// gets from it. Plain text and bytes in, no X11 here: screen/sdl/ reads
// the settings and hands them over.
//
// A setting that is no number, or a number no desktop would set (zero,
// negative, a thousandfold), counts as no setting at all.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The largest scale taken as a desktop's: beyond it a value is a mistake.
constexpr double largest_desktop_scale = 16;

// GDK_SCALE: a whole number from 1 to largest_desktop_scale.
std::optional<double> scale_of_gdk_scale(std::string_view value);

// A resource's value in the text of X resources (the RESOURCE_MANAGER
// string Xlib hands out, one "name:\tvalue" a line); the last line of that
// name wins, as when xrdb merges.
std::optional<std::string_view> resource_value(std::string_view resources, std::string_view name);

// Xft.dpi: dots per inch, 96 being a scale of 1.
std::optional<double> scale_of_dpi(std::string_view value);
// The same of a number: a monitor's dots per inch as Windows gives them.
std::optional<double> scale_of_dots_per_inch(double dpi);

// The XSETTINGS blob a settings manager publishes (the _XSETTINGS_SETTINGS
// property of the owner of _XSETTINGS_S<screen>): the integer setting
// Gdk/WindowScalingFactor, when the blob is whole and holds it. Every
// length in the blob is checked against the bytes there are.
std::optional<double> scale_of_xsettings(std::span<const std::uint8_t> blob);

// The whole factor of the window: the scale rounded to the nearest whole
// number, halves up (1.25 gives 1, 1.5 gives 2), no larger than the largest
// factor at which 320x240 times it fits the work area, and at least 1. No
// scale: 1.
int window_factor(std::optional<double> scale, int work_width, int work_height);
