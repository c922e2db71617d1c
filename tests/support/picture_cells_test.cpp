// Reading cells back out of screenshots: the picture the grid renders,
// scaled and centred as the window shows it, must decode to the same cells.
#include "tests/support/picture_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen.h"
#include "tests/golden.h"
#include "tests/support/grid_picture.h"
#include "tests/support/headless.h"
#include "tests/support/screenshot.h"

namespace {

// Renders a grid and places it as decode_screen expects to find it, so a test knows which cells
// should come back.
RgbImage shown(const CharGrid& grid, int width, int height) {
    Picture picture{};
    render_grid(grid, picture);
    return show_picture(picture, width, height);
}

// Every cell printed on its own, through all the glyphs printing can draw,
// in changing colours. A space keeps the foreground of the cell before it
// and a half block the background before it, as text printed left to right
// does: that is all a picture cannot tell.
void fill_with_every_glyph(const std::vector<int>& codes) {
    set_colours(15, 9);
    int previous_fg = 15;
    int previous_bg = 9;
    for (int i = 0; i < grid_columns * grid_rows; ++i) {
        // The list is repeated until the grid is full. drawable_codes gives 275 entries, so 1200
        // cells go through it four times and part of a fifth, with different colours each time.
        const int code = codes[static_cast<std::size_t>(i) % codes.size()];
        // The foreground steps every 7 cells and the background every 11, so the pairs keep
        // changing: cell 21 is drawn in 3 on 4.
        int fg = (i / 7) % 16;
        int bg = (i / 11 + 3) % 16;
        if (code == 32) fg = previous_fg;
        if (code >= 220 && code <= 223) bg = previous_bg;
        // Equal colours would make a cell of one colour, which reads back as a space whatever its
        // code. Adding 5 modulo 16 cannot give the same colour again.
        if (fg == bg) fg = (fg + 5) % 16;
        // The line above may have moved a space off the foreground it has to keep, so the
        // background moves instead. With 4 before it and background 4, fg went to 9; now bg
        // becomes 5 and fg is 4 again.
        if (code == 32 && fg != previous_fg) bg = (bg + 1) % 16, fg = previous_fg;
        // The cursor counts from 1: cell 45 goes to row 2, column 6.
        move_cursor(i / grid_columns + 1, i % grid_columns + 1);
        set_colours(fg, bg);
        print_text(std::string(1, static_cast<char>(code)), false);
        previous_fg = fg;
        previous_bg = bg;
    }
}

// Codes that cannot come back as themselves are left out: 0 and 255 by the loop's limits and 219
// by the test below, since all three read as a space, and the five control codes because printing
// draws no glyph for them.
std::vector<int> drawable_codes() {
    std::vector<int> codes;
    for (int code = 1; code < 255; ++code) {
        if ((code >= 7 && code <= 10) || code == 13 || code == 219) continue;
        codes.push_back(code);
        // Extra spaces after codes 18, 27 and so on put blanks behind many different glyphs and
        // colours, which tests that the foreground is carried over.
        if (code % 9 == 0) codes.push_back(32);
    }
    return codes;
}

// A window size and the factor the picture should have in it.
struct Showing {
    int factor, width, height;
};

class DecodeScaled : public testing::TestWithParam<Showing> {};

// The whole round trip: print, render, scale, find the place, decode. It can ask for exact
// equality only because fill_with_every_glyph avoids every cell a picture leaves open.
TEST_P(DecodeScaled, EveryGlyphInEveryColourComesBackAsPrinted) {
    HeadlessScreen screen;
    fill_with_every_glyph(drawable_codes());
    const Showing s = GetParam();
    const RgbImage image = shown(screen.state().grid, s.width, s.height);

    const auto decoded = decode_screen(image);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->unmatched, 0);
    // Odd bars round down: in 701x555 at factor 2 the spare 61 and 75 pixels put the picture at
    // 30,37.
    EXPECT_EQ(decoded->place,
              (PicturePlace{s.factor, (s.width - 320 * s.factor) / 2, (s.height - 240 * s.factor) / 2}));
    // The dump holds codes, foregrounds and backgrounds, so one comparison covers all three for
    // every cell.
    EXPECT_EQ(decoded->dump(), screen_dump(screen));
}

// The sizes cover an exact fit, bars on all four sides, odd remainders, and bars only above and
// below: 1280x1024 at factor 4 leaves 32 rows at each end and nothing at the sides.
INSTANTIATE_TEST_SUITE_P(Factors, DecodeScaled,
                         testing::Values(Showing{1, 320, 240}, Showing{1, 400, 300}, Showing{2, 640, 480},
                                         Showing{2, 701, 555}, Showing{3, 960, 720}, Showing{3, 1100, 960},
                                         Showing{4, 1280, 1024}),
                         [](const testing::TestParamInfo<Showing>& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores; this gives names such as x2_in_701x555.
                             return "x" + std::to_string(info.param.factor) + "_in_" +
                                    std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(DecodeScreen, ATitleLikeScreenDecodesToTheHeadlessDump) {
    HeadlessScreen screen;
    set_colours(15, 9);
    move_cursor(1, 1);
    // 40 x 30 spaces give every cell a known colour pair before the text goes on top.
    print_text(std::string(1200, ' '), false);
    move_cursor(2, 2);
    print_text("Score  00000120", false);
    move_cursor(2, 21);
    print_text(" Hi-Score  00001000", false);
    move_cursor(23, 1);
    set_foreground(14);
    print_text("            press space key", false);
    // At factor 2 the picture is 640x480, which leaves bars of 80 and 60 pixels.
    const auto decoded = decode_screen(shown(screen.state().grid, 800, 600));
    ASSERT_TRUE(decoded.has_value());
    // Blanks after the yellow prompt were printed white: the picture cannot
    // show a blank cell's foreground, so compare by look there.
    for (int row = 1; row <= grid_rows; ++row)
        for (int column = 1; column <= grid_columns; ++column)
            EXPECT_TRUE(cells_look_alike(decoded->cell(row, column), screen.state().grid.cell(row, column)))
                << row << "," << column;
    // Text and backgrounds can be compared exactly, because the blanks here were printed as spaces
    // and are read as spaces. Foregrounds are left out: blanks to the right of the prompt read as
    // 14 but were printed in 15.
    EXPECT_EQ(decoded->text(), screen.text());
    EXPECT_EQ(decoded->backgrounds(), screen.backgrounds());
    EXPECT_EQ(decoded->cell(2, 2), (Cell{'S', 15, 9}));
    // Twelve spaces lead the prompt, so its first letter stands in column 13.
    EXPECT_EQ(decoded->cell(23, 13), (Cell{'p', 14, 9}));
}

// Cells whose picture fits more than one cell record.
struct LookAlike {
    Cell before;   // printed at column 1
    Cell printed;  // printed at column 2
    Cell read;     // what column 2 decodes to
};

TEST(DecodeScreen, CellsThatLookAlikeReadAsTheLikeliestPrint) {
    // The pairs of half block cases differ in the background before them. A lower half in 6 on 9
    // stays 220 after a cell on 9, but after a cell on 6 it reads as 223 in 9 on 6, the same
    // pixels with the background kept.
    const std::vector<LookAlike> cases = {
        {{'A', 12, 1}, {32, 3, 1}, {32, 12, 1}},     // a blank's foreground is the one before it
        {{'A', 12, 1}, {219, 14, 1}, {32, 12, 14}},  // a full block is a blank in its colour
        {{'A', 12, 1}, {0, 14, 1}, {32, 12, 1}},    {{'A', 12, 1}, {255, 14, 1}, {32, 12, 1}},
        {{'A', 12, 1}, {'Z', 5, 5}, {32, 12, 5}},  // a glyph on its own colour
        {{'A', 12, 9}, {220, 6, 9}, {220, 6, 9}},  // half blocks keep the background before them
        {{'A', 12, 6}, {220, 6, 9}, {223, 9, 6}},   {{'A', 12, 9}, {223, 6, 9}, {223, 6, 9}},
        {{'A', 12, 9}, {221, 6, 9}, {221, 6, 9}},   {{'A', 12, 6}, {222, 6, 9}, {221, 9, 6}},
    };
    HeadlessScreen screen;
    // Each case has a row of its own, so column 2 is judged against its own column 1 and not
    // against another case.
    int row = 1;
    for (const LookAlike& c : cases) {
        for (int column = 1; column <= 2; ++column) {
            const Cell& cell = column == 1 ? c.before : c.printed;
            move_cursor(row, column);
            set_colours(cell.foreground, cell.background);
            print_text(std::string(1, static_cast<char>(cell.code)), false);
        }
        ++row;
    }
    const auto decoded = decode_screen(shown(screen.state().grid, 320, 240));
    ASSERT_TRUE(decoded.has_value());
    // A look-alike is still a match: unmatched counts cells that fit no glyph, not cells that fit
    // several.
    EXPECT_EQ(decoded->unmatched, 0);
    row = 1;
    for (const LookAlike& c : cases) {
        const Cell got = decoded->cell(row, 2);
        EXPECT_EQ(got, c.read) << "row " << row << ": code " << int(got.code) << " in " << int(got.foreground) << " on "
                               << int(got.background);
        // Checks the table as well as the decoder: an expected reading that draws other pixels
        // than the printed cell fails here.
        EXPECT_TRUE(cells_look_alike(got, c.printed)) << "row " << row;
        // If column 1 came back in other colours, column 2 would have been ranked against the
        // wrong cell.
        EXPECT_EQ(decoded->cell(row, 1), c.before) << "row " << row;
        ++row;
    }
}

// The centre place is tried first and must fail to match. The right place is at distance 2, one
// pixel right and one down, so this depends on the search around the centre.
TEST(DecodeScreen, FindsAPictureARendererPutAPixelOffCentre) {
    HeadlessScreen screen;
    fill_with_every_glyph(drawable_codes());
    Picture picture{};
    render_grid(screen.state().grid, picture);
    const RgbImage centred = show_picture(picture, 642, 482);  // factor 2, centre at 1,1
    RgbImage shifted(642, 482);
    // The loops stop one short so that x + 1 and y + 1 stay inside the image. The moved picture
    // covers 2 to 641 across and 2 to 481 down, ending exactly at the edge, so it still fits.
    for (int y = 0; y < 481; ++y)
        for (int x = 0; x < 641; ++x) shifted.set(x + 1, y + 1, centred.at(x, y));  // now at 2,2
    const auto decoded = decode_screen(shifted);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->unmatched, 0);
    EXPECT_EQ(decoded->place, (PicturePlace{2, 2, 2}));
    EXPECT_EQ(decoded->dump(), screen_dump(screen));
}

// A damaged cell must cost only itself: it is counted and read as code 0, and its neighbours keep
// their readings.
TEST(DecodeScreen, ACellThatIsNoGlyphIsCountedAndTheRestStillRead) {
    HeadlessScreen screen;
    set_colours(15, 1);
    set_grid(40, 30);
    move_cursor(5, 10);
    print_text("HOIST", false);
    RgbImage image = shown(screen.state().grid, 640, 480);
    // Column 11 of the grid is 10 counted from 0, so this is picture pixel 83,34 and screen pixel
    // 166,68. It is one of the four screen pixels of its block, which then has two colours and is
    // rejected by picture_pixel.
    image.set(2 * (8 * 10 + 3), 2 * (8 * 4 + 2), Rgb{255, 255, 255});  // one screen pixel in 'O'
    const auto decoded = decode_screen(image);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->unmatched, 1);
    // In a 640x480 image only this place fits at factor 2, so decode_screen returns it as the best
    // although one cell is unmatched.
    EXPECT_EQ(decoded->place, (PicturePlace{2, 0, 0}));
    EXPECT_EQ(decoded->cell(5, 11).code, 0);
    EXPECT_EQ(decoded->cell(5, 10), (Cell{'H', 15, 1}));
    EXPECT_EQ(decoded->cell(5, 12), (Cell{'I', 15, 1}));

    image.set(0, 0, Rgb{1, 2, 200});  // no palette colour at all
    // The second mark lies in the top left cell, so the count goes from one to two. The place is
    // known by now, so decode_at is called without a search.
    EXPECT_EQ(decode_at(image, {2, 0, 0}).unmatched, 2);
}

TEST(DecodeScreen, NoPictureInAnImageSmallerThanIt) {
    // One row or one column short is enough: not even factor 1 fits.
    EXPECT_FALSE(decode_screen(RgbImage(320, 239)).has_value());
    EXPECT_FALSE(decode_screen(RgbImage(319, 240)).has_value());
}

// --- screenshot files

void put32(std::string& out, std::uint32_t v) {
    // Shifting writes the highest byte first on any machine: 7 becomes 0, 0, 0, 7.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// An X window dump as xwd writes one: the header in big-endian words, the
// window name, the colour map, then the pixels in the given byte order; of
// 16 bits, red, green and blue in 5, 6 and 5 bits, as at depth 16.
std::string xwd_of(const RgbImage& image, int bits_per_pixel, bool msb_first, int padding) {
    const bool sixteen = bits_per_pixel == 16;
    const std::string name = "zarnow";
    const std::uint32_t ncolours = 3;
    const int size = bits_per_pixel / 8;
    // The padding makes a line longer than its pixels, so a reader that steps by width instead of
    // by this word goes wrong. At 326 pixels of 24 bits and padding 2, a line is 980 bytes.
    const std::uint32_t line = static_cast<std::uint32_t>(image.width * size + padding);
    std::string out;
    // The words stand in the order of XwdField in screenshot.cpp. The first is the offset of the
    // colour map: 100 bytes of header, 6 of name and its closing zero make 107.
    const std::uint32_t header[25] = {static_cast<std::uint32_t>(100 + name.size() + 1),
                                      7,
                                      2,
                                      24,
                                      static_cast<std::uint32_t>(image.width),
                                      static_cast<std::uint32_t>(image.height),
                                      0,
                                      msb_first ? 1u : 0u,
                                      32,
                                      msb_first ? 1u : 0u,
                                      32,
                                      static_cast<std::uint32_t>(bits_per_pixel),
                                      line,
                                      4,
                                      sixteen ? 0xf800u : 0xff0000u,
                                      sixteen ? 0x07e0u : 0xff00u,
                                      sixteen ? 0x001fu : 0xffu,
                                      8,
                                      256,
                                      ncolours,
                                      static_cast<std::uint32_t>(image.width),
                                      static_cast<std::uint32_t>(image.height),
                                      0,
                                      0,
                                      0};
    for (std::uint32_t word : header) put32(out, word);
    out += name;
    out += '\0';
    // Three entries of 12 bytes, filled with a value other than zero so that a reader that does
    // not skip them gets wrong pixels instead of black ones.
    out += std::string(std::size_t{ncolours} * 12, '\x5a');
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = image.at(x, y);
            const std::uint32_t pixel =
                sixteen ? (std::uint32_t{c.r} >> 3 << 11) | (std::uint32_t{c.g} >> 2 << 5) | (std::uint32_t{c.b} >> 3)
                        : (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
            for (int i = 0; i < size; ++i) {
                // For three bytes the shifts run 16, 8, 0 with the highest byte first, and 0, 8,
                // 16 otherwise.
                const int shift = msb_first ? 8 * (size - 1 - i) : 8 * i;
                out += static_cast<char>((pixel >> shift) & 0xff);
            }
        }
        out += std::string(static_cast<std::size_t>(padding), '\x77');
    }
    return out;
}

// A small screen for the file tests, at factor 1 with bars of 3 and 2 pixels. Its text includes a
// full block, which decodes as a space, so its decoded cells cannot be compared with the printed
// ones throughout.
RgbImage some_screen() {
    HeadlessScreen screen;
    set_colours(14, 4);
    set_grid(40, 30);
    move_cursor(3, 7);
    print_text("ZARNO \xdb\xdc\xb0", false);
    return shown(screen.state().grid, 326, 244);
}

TEST(Screenshot, ReadsXwdInBothByteOrdersAndBothPixelSizes) {
    const RgbImage image = some_screen();
    for (int bits : {32, 24}) {
        for (bool msb : {false, true}) {
            // Padding goes with 24 bits only, so lines both with and without spare bytes are read.
            const ScreenshotResult read = parse_screenshot(xwd_of(image, bits, msb, bits == 24 ? 2 : 0));
            ASSERT_TRUE(read.image.has_value()) << bits << " " << msb << ": " << read.error;
            EXPECT_EQ(read.image->width, 326);
            EXPECT_EQ(read.image->height, 244);
            EXPECT_TRUE(read.image->rgb == image.rgb) << bits << " bits, msb first " << msb;
        }
    }
    const auto decoded = decode_screen(*parse_screenshot(xwd_of(image, 32, false, 0)).image);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->unmatched, 0);
    EXPECT_EQ(decoded->cell(3, 7), (Cell{'Z', 14, 4}));
}

// Depths 15 and 16 keep fewer bits a channel: the cells still read back.
TEST(Screenshot, ReadsXwdOfSixteenBitPixels) {
    const RgbImage image = some_screen();
    // The reference is the decoded 32-bit image and not the printed grid, so the full block reads
    // as a space on both sides.
    const auto cells = decode_screen(*parse_screenshot(xwd_of(image, 32, false, 0)).image);
    ASSERT_TRUE(cells.has_value());
    for (bool msb : {false, true}) {
        const ScreenshotResult read = parse_screenshot(xwd_of(image, 16, msb, 2));
        ASSERT_TRUE(read.image.has_value()) << read.error;
        // Makes sure that bits were really lost; with equal pixels the palette tolerance would not
        // be tested at all.
        EXPECT_FALSE(read.image->rgb == image.rgb) << "the channels kept all their bits";
        const auto decoded = decode_screen(*read.image);
        ASSERT_TRUE(decoded.has_value()) << "msb first " << msb;
        EXPECT_EQ(decoded->dump(), cells->dump()) << "msb first " << msb;
        EXPECT_EQ(decoded->unmatched, 0);
    }
}

TEST(Screenshot, ReadsBinaryPpmWithComments) {
    const RgbImage image = some_screen();
    // The comment stands between the magic and the width, where the number reader has to skip it.
    std::string ppm = "P6\n# written by convert\n326 244\n255\n";
    ppm.append(image.rgb.begin(), image.rgb.end());
    const ScreenshotResult read = parse_screenshot(ppm);
    ASSERT_TRUE(read.image.has_value()) << read.error;
    EXPECT_TRUE(read.image->rgb == image.rgb);
}

TEST(Screenshot, RefusesFilesItCannotRead) {
    const std::string xwd = xwd_of(some_screen(), 32, false, 0);
    std::string pseudo = xwd;
    // Header words are big-endian, so a small value sits in the last of a word's four bytes: word
    // 13 is the visual class, and its last byte is byte 55.
    pseudo[13 * 4 + 3] = 3;  // PseudoColor
    std::string eight = xwd;
    eight[11 * 4 + 3] = 8;  // no true-colour pixel of 8 bits is read
    // Each entry is meant to stop at a different check. The 60-byte piece still has version 7 in
    // its second word, so it gets as far as the header length check. Cutting one byte off the end
    // hits a pixel only because this dump has no padding; a missing last padding would be
    // accepted.
    const std::vector<std::string> bad = {"",
                                          "GIF89a",
                                          xwd.substr(0, 60),
                                          xwd.substr(0, xwd.size() - 1),
                                          pseudo,
                                          eight,
                                          "P6\n326 244\n255\n" + std::string(100, '\0'),
                                          "P6\n326 244\n65535\n" + std::string(std::size_t{326} * 244 * 6, '\0'),
                                          "P6\n0 244\n255\n"};
    for (const std::string& bytes : bad) {
        const ScreenshotResult read = parse_screenshot(bytes);
        EXPECT_FALSE(read.image.has_value()) << "read " << bytes.size() << " bytes";
        EXPECT_FALSE(read.error.empty());
    }
}

}  // namespace
