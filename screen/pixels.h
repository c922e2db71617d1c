// The palette as 32-bit pixels, in the layout of the surface that shows
// them: where a surface keeps red, green, blue and (if it has one) alpha in
// a pixel. The window's texture, the X server's visual, the browser's
// canvas and the window icon each look their pixels up in such a table.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "screen/palette.h"

struct PixelLayout {
    std::uint32_t red_mask = 0, green_mask = 0, blue_mask = 0;
    std::uint32_t alpha_mask = 0;  // set to all ones in every pixel; 0: none
};

// 0xAARRGGBB, as SDL's ARGB8888 (and, its alpha ignored, RGB888).
constexpr PixelLayout argb8888{0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
// Bytes R, G, B, A in memory, as a canvas's ImageData, read as one
// little-endian 32-bit word.
constexpr PixelLayout rgba_bytes{0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u};

// An 8-bit colour channel placed into a mask of any width: its top bits for
// a narrower mask, shifted up for a wider one.
constexpr std::uint32_t place_channel(std::uint8_t value, std::uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const std::uint32_t v = bits >= 8 ? std::uint32_t{value} << (bits - 8) : std::uint32_t{value} >> (8 - bits);
    return (v << shift) & mask;
}

// The pixel of every palette index (0-255; those past the sixteen colours
// are black).
using PixelTable = std::array<std::uint32_t, 256>;
constexpr PixelTable pixel_table(const PixelLayout& layout) {
    PixelTable table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Rgb c = i < vga_colours.size() ? vga_colours[i] : Rgb{0, 0, 0};
        table[i] = place_channel(c.r, layout.red_mask) | place_channel(c.g, layout.green_mask) |
                   place_channel(c.b, layout.blue_mask) | layout.alpha_mask;
    }
    return table;
}
