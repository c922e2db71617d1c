// The palette as 32-bit pixels in each surface's layout: the window's
// texture (ARGB), the canvas (bytes R, G, B, A) and X visuals of any masks.
#include "screen/pixels.h"

#include <gtest/gtest.h>

namespace {

TEST(Pixels, ArgbOfTheSixteenColours) {
    constexpr PixelTable table = pixel_table(argb8888);
    EXPECT_EQ(table[0], 0xFF000000u);
    EXPECT_EQ(table[1], 0xFF0000AAu);   // blue
    EXPECT_EQ(table[6], 0xFFAA5500u);   // brown
    EXPECT_EQ(table[9], 0xFF5555FFu);   // light blue
    EXPECT_EQ(table[14], 0xFFFFFF55u);  // yellow
    EXPECT_EQ(table[15], 0xFFFFFFFFu);
    for (int i = 16; i < 256; ++i) EXPECT_EQ(table[static_cast<std::size_t>(i)], 0xFF000000u) << i;
}

TEST(Pixels, CanvasBytesAreRedGreenBlueAlpha) {
    constexpr PixelTable table = pixel_table(rgba_bytes);
    EXPECT_EQ(table[6], 0xFF0055AAu);  // brown: R AA, G 55, B 00, A FF in memory order
    EXPECT_EQ(table[12], 0xFF5555FFu);
    EXPECT_EQ(table[255], 0xFF000000u);
}

struct ChannelCase {
    std::uint8_t value;
    std::uint32_t mask;
    std::uint32_t placed;
};

TEST(Pixels, ChannelsFitMasksOfAnyWidth) {
    const ChannelCase cases[] = {
        {0xAA, 0x00FF0000u, 0x00AA0000u},                  // 8 bits
        {0xAA, 0x0000F800u, 0x0000A800u},                  // 5 bits of a 16-bit visual: the top bits
        {0x55, 0x000007E0u, 0x000002A0u},                  // 6 bits
        {0xFF, 0x3FF00000u, 0x3FC00000u},                  // 10 bits of a depth-30 visual
        {0x55, 0x000003FFu, 0x00000154u}, {0xFF, 0u, 0u},  // no such channel
    };
    for (const ChannelCase& c : cases) EXPECT_EQ(place_channel(c.value, c.mask), c.placed) << std::hex << c.mask;
}

TEST(Pixels, VisualWithoutAlphaHasNone) {
    const PixelTable table = pixel_table({0xF800, 0x07E0, 0x001F, 0});
    EXPECT_EQ(table[15], 0xFFFFu);
    EXPECT_EQ(table[4], 0xA800u);  // red 170
    EXPECT_EQ(table[0], 0u);
}

}  // namespace
