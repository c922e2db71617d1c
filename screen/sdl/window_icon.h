// The window's own icon: the game's icon picture (tools/make_icon.py draws
// it from the font and palette), one row of hex digits per pixel row, each
// digit a palette index.
#pragma once

#include <array>

constexpr int window_icon_size = 64;
extern const std::array<const char*, window_icon_size> window_icon_rows;
