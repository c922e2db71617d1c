// A build for a desktop neither X nor Windows: the window opens at 320x240.
#include "screen/sdl/desktop_scale_setting.h"

std::optional<double> desktop_scale_setting(SDL_Window*) { return std::nullopt; }
bool desktop_scale_is_per_monitor() { return false; }
