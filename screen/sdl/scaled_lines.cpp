/*
 * Enlarges palette indices into 16- or 32-bit pixels, building one output line per picture line by
 * table lookup and duplicating it downwards, so lines must be written top to bottom.
 */
#include "screen/sdl/scaled_lines.h"

#include <algorithm>
#include <cstring>

namespace {

template <class Pixel>
void scale_into(const Picture& indices, const PixelTable& table, const ScaledSpan& span, const PixelTarget& to) {
    const int f = span.factor;
    // Only the pixels' own bytes, without the stride's padding, so a copy stays inside the span
    // when the target is part of a wider surface.
    const std::size_t line_bytes = static_cast<std::size_t>(span.width) * static_cast<std::size_t>(f) * sizeof(Pixel);
    for (int i = 0; i < span.count; ++i) {
        const int line = span.first + i;
        std::uint8_t* out = to.pixels + static_cast<std::size_t>(i) * to.stride;
        // The lines a picture line becomes are alike: the first one drawn
        // here is made, the rest copied.
        if (i > 0 && line % f != 0) {
            std::memcpy(out, out - to.stride, line_bytes);
            continue;
        }
        const std::size_t source = static_cast<std::size_t>((span.row - 1) * 8 + line / f) * picture_width;
        const std::uint8_t* from = &indices[source + static_cast<std::size_t>(span.x0)];
        auto* pixel = reinterpret_cast<Pixel*>(out);
        for (int x = 0; x < span.width; ++x) pixel = std::fill_n(pixel, f, static_cast<Pixel>(table[from[x]]));
    }
}

}  // namespace

void scale_lines(const Picture& indices, const PixelTable& table, const ScaledSpan& span, const PixelTarget& to) {
    if (to.bytes == 2) {
        scale_into<std::uint16_t>(indices, table, span, to);
    } else {
        // Every size but 2 is written as 4 bytes, so check scalable_pixel_bytes first.
        scale_into<std::uint32_t>(indices, table, span, to);
    }
}
