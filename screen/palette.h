// The first sixteen colours of the VGA default palette, the only ones the
// game selects. Entries 16-255 are black.
#pragma once

#include <array>
#include <cstdint>

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr std::array<Rgb, 16> vga_colours{{
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
}};

// 0xAARRGGBB for a palette index.
constexpr std::uint32_t argb_of(std::uint8_t index) {
    if (index >= vga_colours.size()) return 0xFF000000u;
    const Rgb c = vga_colours[index];
    return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}
