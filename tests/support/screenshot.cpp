/*
 * Turns the bytes of a screenshot, an X window dump or a binary PPM, into an RGB image, or into a
 * message saying why it cannot. read_screenshot loads the bytes, parse_screenshot picks the parser
 * by the first few of them, and the parser checks the header and the length of the data before it
 * builds the image. Failures come back as a result with no image and a reason, made by fail.
 */
#include "tests/support/screenshot.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace {

// The XWD header: 25 big-endian 32-bit words, the window's name after them,
// then the colour map, then the pixels.
enum XwdField {
    header_size,
    file_version,
    pixmap_format,
    pixmap_depth,
    pixmap_width,
    pixmap_height,
    xoffset,
    byte_order,
    bitmap_unit,
    bitmap_bit_order,
    bitmap_pad,
    bits_per_pixel,
    bytes_per_line,
    visual_class,
    red_mask,
    green_mask,
    blue_mask,
    bits_per_rgb,
    colormap_entries,
    ncolors,
    xwd_fields = 25
};
constexpr int xwd_z_pixmap = 2;
constexpr int xwd_true_colour = 4;
constexpr int xwd_direct_colour = 5;
constexpr std::size_t xwd_colour_entry = 12;

// The caller must make sure that four bytes follow at. The cast to an unsigned byte matters: where
// char is signed, 0xff would otherwise fill the upper bits with ones.
std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
}

// A colour channel under its mask, widened to 0-255.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask) {
    // An empty mask would give a shift by 32 and a division by zero below.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const std::uint32_t value = (pixel & mask) >> shift;
    const std::uint32_t top = (1u << bits) - 1;
    // Adding half of top rounds to the nearest value: 21 of 31 becomes (5355 + 15) / 31 = 173. An
    // 8-bit channel comes through unchanged.
    return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
}

ScreenshotResult fail(std::string why) { return {std::nullopt, std::move(why)}; }

ScreenshotResult parse_xwd(const std::string& bytes) {
    if (bytes.size() < std::size_t{xwd_fields} * 4) return fail("XWD header cut short");
    std::uint32_t h[xwd_fields];
    for (std::size_t i = 0; i < xwd_fields; ++i) h[i] = big_endian(bytes, i * 4);
    if (h[file_version] != 7) return fail("not an XWD file of version 7");
    if (h[pixmap_format] != xwd_z_pixmap) return fail("XWD is not a ZPixmap");
    if (h[visual_class] != xwd_true_colour && h[visual_class] != xwd_direct_colour) return fail("XWD is not TrueColor");
    const std::uint32_t bpp = h[bits_per_pixel];
    if (bpp != 16 && bpp != 24 && bpp != 32) {
        return fail("XWD has " + std::to_string(bpp) + " bits a pixel, not 16, 24 or 32");
    }
    // Held in 64 bits so that the products and sums below do not wrap, as 32-bit ones could with
    // large header words.
    const std::uint64_t width = h[pixmap_width];
    const std::uint64_t height = h[pixmap_height];
    const std::uint64_t line = h[bytes_per_line];
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return fail("XWD size out of range");
    if (line < width * (bpp / 8)) return fail("XWD lines shorter than its width");
    const std::uint64_t data = std::uint64_t{h[header_size]} + std::uint64_t{h[ncolors]} * xwd_colour_entry;
    // The last line needs only its pixels, not its padding. Height is at least 1 by now, so height
    // - 1 cannot wrap.
    if (data + line * (height - 1) + width * (bpp / 8) > bytes.size()) return fail("XWD pixels cut short");

    RgbImage image(static_cast<int>(width), static_cast<int>(height));
    const bool msb_first = h[byte_order] != 0;
    const std::size_t size = bpp / 8;
    for (std::uint64_t y = 0; y < height; ++y) {
        for (std::uint64_t x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(data + y * line + x * size);
            std::uint32_t pixel = 0;
            for (std::size_t i = 0; i < size; ++i) {
                const std::uint32_t b = static_cast<std::uint8_t>(bytes[at + i]);
                // Bytes 12 34 56 (hex) become 0x123456 with the highest byte first and 0x563412
                // otherwise.
                pixel |= msb_first ? b << (8 * (size - 1 - i)) : b << (8 * i);
            }
            image.set(static_cast<int>(x), static_cast<int>(y),
                      {channel(pixel, h[red_mask]), channel(pixel, h[green_mask]), channel(pixel, h[blue_mask])});
        }
    }
    return {std::move(image), {}};
}

ScreenshotResult parse_ppm(const std::string& bytes) {
    std::size_t at = 2;
    // Three numbers, separated by white space and comments, then one byte
    // of white space before the pixels.
    auto number = [&]() -> long {
        // Repeats because a comment may be followed by more white space or another comment.
        for (;;) {
            while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
            if (at < bytes.size() && bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n') ++at;
                continue;
            }
            break;
        }
        long v = 0;
        bool any = false;
        // Stopping at a million keeps v from overflowing. A number cut off here is still far above
        // the size limit and is no valid maxval, so it is refused below.
        while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) && v < 1000000) {
            v = v * 10 + (bytes[at++] - '0');
            any = true;
        }
        // With no digits the result is -1, which the checks on size and maxval both refuse.
        return any ? v : -1;
    };
    const long width = number();
    const long height = number();
    const long maxval = number();
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return fail("PPM size out of range");
    if (maxval != 255) return fail("PPM is not 8 bits a channel");
    // Skips exactly one byte. Skipping all white space would eat pixels, since a channel value
    // such as 32 or 10 looks like a space or a line feed.
    ++at;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    if (at + size > bytes.size()) return fail("PPM pixels cut short");
    RgbImage image(static_cast<int>(width), static_cast<int>(height));
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + size),
              image.rgb.begin());
    return {std::move(image), {}};
}

}  // namespace

ScreenshotResult parse_screenshot(const std::string& bytes) {
    if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] == '6') return parse_ppm(bytes);
    // An XWD file has no magic text, so the version in its second word serves to recognise it;
    // eight bytes are needed to read that word.
    if (bytes.size() >= 8 && big_endian(bytes, 4) == 7) return parse_xwd(bytes);
    return fail("neither an XWD nor a binary PPM file");
}

ScreenshotResult read_screenshot(const std::string& path) {
    std::string bytes;
    if (path == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), {});
    } else {
        // Binary mode keeps line-end translation from changing pixel bytes on platforms that do
        // it.
        std::ifstream in(path, std::ios::binary);
        if (!in) return fail("cannot open " + path);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    return parse_screenshot(bytes);
}
