// Score and high score on row 2, as the status line and the title screen
// both show them.
#pragma once

#include <cstdint>
#include <string>

// The number's decimal digits after width-1 zeros, keeping the rightmost
// width characters: 42 in 8 gives "00000042", 123456789 gives "23456789".
std::string zero_filled(std::int64_t value, int width);

// "Score  " at column 2 and " Hi-Score  " at column 21, each followed by its
// 8-digit field, in the current colours.
void draw_score_row(std::int32_t score, std::int32_t high_score);
