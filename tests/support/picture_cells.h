// Reading the character cells back out of a picture of the screen, as a
// player sees it: the 320x240 picture scaled by a whole factor, centred,
// with black bars around it. Each 8x8 cell is matched against the 256
// glyphs of the game's font in the 16 colours of its palette.
//
// Some cells look alike: a cell of one colour is a space, a full block or
// code 0 or 255 in it; codes 220/223 and 221/222 are each other's inverse
// (7/8 and 9/10 too, but printing never draws those). A one-colour cell is read as a space in that background
// with the foreground of the cell before it (text is printed left to right),
// and of two glyphs that fit, the one on the background of the cell before
// it wins, then the lower code.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "screen/char_grid.h"
#include "tests/support/screenshot.h"

struct PicturePlace {
    int factor = 1;  // each picture pixel is factor x factor screen pixels
    int left = 0;    // screen pixel of the picture's top left corner
    int top = 0;
    bool operator==(const PicturePlace&) const = default;
};

struct DecodedScreen {
    PicturePlace place;
    std::array<Cell, std::size_t{grid_columns} * grid_rows> cells{};
    // Cells whose pixels are no glyph in two palette colours; they read as
    // code 0 in their two commonest colours.
    int unmatched = 0;

    const Cell& cell(int row, int column) const {  // 1-based
        return cells[static_cast<std::size_t>(row - 1) * grid_columns + static_cast<std::size_t>(column - 1)];
    }
    // The rows as the headless screen dumps them: 30 lines of 40 characters,
    // then "-- foreground" and 30 lines of hex digits, then "-- background"
    // and 30 more.
    std::string text() const;
    std::string foregrounds() const;
    std::string backgrounds() const;
    std::string dump() const;
};

// Reads the cells at a known place (which must fit in the image).
DecodedScreen decode_at(const RgbImage& image, PicturePlace place);

// Finds the picture in a screenshot and reads its cells. The window always
// places it by letterbox (screen/letterbox.h): that place first,
// then places a pixel or two off it; the first place where every cell
// matches wins, else the one with the fewest unmatched cells. Nullopt when
// the image is smaller than 320x240.
std::optional<DecodedScreen> decode_screen(const RgbImage& image);

// The picture as a window of this size shows it: placed by letterbox, black
// bars around it.
RgbImage show_picture(const Picture& picture, int width, int height);

// Whether two cells give the same pixels.
bool cells_look_alike(const Cell& a, const Cell& b);
