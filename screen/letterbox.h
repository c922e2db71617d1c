// Where the 320x240 picture goes in an output of a given size: scaled by the
// largest whole factor that fits and centred, with black bars around it. The
// window, the browser page and the screenshot decoder all place the picture
// by this one function.
#pragma once

#include <algorithm>

#include "screen/char_grid.h"

struct Letterbox {
    int factor = 1;  // each picture pixel is factor x factor output pixels
    int left = 0;    // output pixel of the picture's top left corner
    int top = 0;
    int width = picture_width;  // picture_width * factor
    int height = picture_height;
    // Whether the whole picture fits in the output (a factor of at least 1).
    bool fits = true;
    bool operator==(const Letterbox&) const = default;
};

// An output smaller than the picture still gets factor 1, centred (its
// left or top then lies outside the output) and fits is false.
constexpr Letterbox letterbox(int output_width, int output_height) {
    const int fit = std::min(output_width / picture_width, output_height / picture_height);
    const int factor = std::max(1, fit);
    const int width = picture_width * factor;
    const int height = picture_height * factor;
    return Letterbox{factor, (output_width - width) / 2, (output_height - height) / 2, width, height, fit >= 1};
}
