// The game's name in five block letters, as the title screen shows it.
#pragma once

#include <array>
#include <string_view>

// Five rows of 36 characters: Z, A, R, N and O in columns 4-8, 11-15, 18-22,
// 25-29 and 32-36, each letter drawn with its own capital.
extern const std::array<std::string_view, 5> title_banner;
