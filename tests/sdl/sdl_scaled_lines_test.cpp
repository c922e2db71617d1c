// The picture scaled into a surface's pixels a piece of lines at a time:
// every piece, however it is cut, holds the lines the whole span would.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "screen/sdl/scaled_lines.h"

namespace {

// A picture whose every pixel differs from its neighbours.
Picture pattern() {
    Picture picture{};
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>((i * 7 + i / 320) % 16);
    return picture;
}

// What the pixel at output line y, column x of the span must be.
std::uint32_t expected(const Picture& picture, const PixelTable& table, const ScaledSpan& span, int y, int x) {
    const std::size_t source = static_cast<std::size_t>((span.row - 1) * 8 + y / span.factor) * picture_width +
                               static_cast<std::size_t>(span.x0 + x / span.factor);
    return table[picture[source]];
}

TEST(ScaledLines, PiecesOfAnySizeMakeTheWholeSpan) {
    const Picture picture = pattern();
    for (const int bytes : {2, 4}) {
        const PixelTable table = bytes == 2 ? pixel_table({0xf800, 0x07e0, 0x001f, 0}) : pixel_table(argb8888);
        for (const int factor : {1, 3, 9}) {
            for (const int piece : {1, 5, 8 * factor}) {
                const ScaledSpan whole{12, 8 * 5, 8 * 4, factor, 0, 8 * factor};
                const std::size_t stride = static_cast<std::size_t>(whole.width * factor * bytes) + 8;  // padded
                std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(piece), 0xee);
                for (int first = 0; first < 8 * factor; first += piece) {
                    ScaledSpan part = whole;
                    part.first = first;
                    part.count = std::min(piece, 8 * factor - first);
                    scale_lines(picture, table, part, {pixels.data(), stride, bytes});
                    for (int i = 0; i < part.count; ++i) {
                        for (int x = 0; x < whole.width * factor; ++x) {
                            std::uint32_t got = 0;
                            std::memcpy(
                                &got,
                                &pixels[static_cast<std::size_t>(i) * stride + static_cast<std::size_t>(x * bytes)],
                                static_cast<std::size_t>(bytes));
                            ASSERT_EQ(got, expected(picture, table, whole, first + i, x))
                                << bytes << " bytes, factor " << factor << ", pieces of " << piece << ", line "
                                << first + i << ", x " << x;
                        }
                        // Nothing is written past the span's pixels.
                        EXPECT_EQ(pixels[static_cast<std::size_t>(i) * stride + stride - 1], 0xee);
                    }
                }
            }
        }
    }
}

}  // namespace
