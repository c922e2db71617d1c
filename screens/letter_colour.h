// The colour of an item, the same on the field, in the claws and on the
// truck: the letters cycle through five colours from A, a block is black.
#pragma once

#include "screen/screen.h"

constexpr int block_code = 42;  // "*"

// 14 - ((code - 64) mod 5): A 13, B 12, C 11, D 10, E 14, F 13, ...
constexpr int letter_colour(int code) {
    const int step = ((code - 64) % 5 + 5) % 5;
    return colour::yellow - step;
}

// A block in colour 0, anything else in its letter colour.
constexpr int item_colour(int code) { return code == block_code ? colour::black : letter_colour(code); }
