// Screenshots as plain RGB pixels: X window dumps (XWD, as xwd writes them
// from a 24- or 32-bit TrueColor screen) and binary PPM files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen/palette.h"

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // three bytes a pixel, row by row

    RgbImage() = default;
    RgbImage(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {}
    Rgb at(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    void set(int x, int y, Rgb c) {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        rgb[i] = c.r;
        rgb[i + 1] = c.g;
        rgb[i + 2] = c.b;
    }
};

struct ScreenshotResult {
    std::optional<RgbImage> image;
    std::string error;  // why there is no image
};

// Reads an XWD or a binary PPM (P6) from its bytes; the format is told by
// its contents.
ScreenshotResult parse_screenshot(const std::string& bytes);
// The same from a file; "-" reads standard input.
ScreenshotResult read_screenshot(const std::string& path);
