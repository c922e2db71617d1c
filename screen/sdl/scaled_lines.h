// The picture's palette indices scaled by a whole factor into the pixels of
// a surface, a few lines at a time: a span of a cell row at factor f is 8f
// lines of up to 320f pixels, which at an absurd window size would be more
// memory than the whole game, so it is written in pieces of a bounded
// number of lines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/char_grid.h"
#include "screen/pixels.h"

// Where the pixels go: a line every `stride` bytes, each pixel 2 or 4
// bytes (bytes) in this machine's byte order, every line starting on a
// pixel's alignment (X and SDL pad lines to 32 bits).
struct PixelTarget {
    std::uint8_t* pixels = nullptr;
    std::size_t stride = 0;
    int bytes = 4;
};

// What to scale: the picture's lines 8(row-1) .. 8row-1, pixels x0 ..
// x0+width-1 (in the 320x240 picture), at the factor; of its 8*factor
// output lines those from first on, count of them.
struct ScaledSpan {
    int row = 1;
    int x0 = 0;
    int width = 0;
    int factor = 1;
    int first = 0;
    int count = 0;
};

// Whether pixels of this many bytes can be written.
constexpr bool scalable_pixel_bytes(int bytes) { return bytes == 2 || bytes == 4; }

// Writes the span's lines into the target, line `first` at the target's
// top: each index looked up in the table.
void scale_lines(const Picture& indices, const PixelTable& table, const ScaledSpan& span, const PixelTarget& to);
