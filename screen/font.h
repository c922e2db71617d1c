// The IBM PC 8x8 font of code page 437: eight rows of one byte per glyph,
// the leftmost pixel in the top bit.
#pragma once

#include <array>
#include <cstdint>

using Glyph = std::array<std::uint8_t, 8>;
extern const std::array<Glyph, 256> cp437_font;
