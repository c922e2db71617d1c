/*
 * Reads character cells back from a picture of the screen, and scales a picture of palette indices
 * up to a window image. decode_screen gathers places around the letterbox one and has decode_at
 * read the grid at each; decode_cell reduces a cell to 64 palette indices and looks its shape up
 * as a bit mask in a table built once from the font. Each reading is passed on to the next cell,
 * because ties between look-alike cells are settled by the cell before, so the grid must be read
 * row by row from the left. show_picture goes the other way, and cells_look_alike compares cells
 * through the font alone.
 */
#include "tests/support/picture_cells.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "screen/cp437_unicode.h"
#include "screen/font.h"
#include "screen/letterbox.h"

namespace {

constexpr int no_colour = -1;

using Mask = std::uint64_t;  // 64 pixels of a cell, top row in the top byte

// The leftmost pixel of a row is its 0x80 bit, so bit 63 is the top left pixel. decode_cell shifts
// its pixels in by the same order, and the two must stay in step.
Mask mask_of(const Glyph& g) {
    Mask m = 0;
    for (std::uint8_t row : g) m = (m << 8) | row;
    return m;
}

// Codes that printing never draws as glyphs (bell, backspace, tab, line
// feed, carriage return): their glyphs never reach the screen.
bool never_drawn(int code) { return (code >= 7 && code <= 10) || code == 13; }

// Every glyph pattern and the codes that draw it.
const std::unordered_map<Mask, std::vector<std::uint8_t>>& codes_by_mask() {
    // Built on the first call and kept, so the reference handed out stays valid. Codes that share
    // a pattern are listed in ascending order.
    static const auto table = [] {
        std::unordered_map<Mask, std::vector<std::uint8_t>> t;
        for (int code = 0; code < 256; ++code)
            if (!never_drawn(code))
                t[mask_of(cp437_font[static_cast<std::size_t>(code)])].push_back(static_cast<std::uint8_t>(code));
        return t;
    }();
    return table;
}

// The palette index of a screen colour, allowing for a screen that keeps
// fewer bits a channel; no_colour when it is none of the sixteen.
int palette_index(Rgb c) {
    // A channel of 170 cut to 5 bits is 21, which widens back to 173, so an exact comparison would
    // fail. The lowest index within the tolerance is returned.
    constexpr int tolerance = 16;
    for (int i = 0; i < static_cast<int>(vga_colours.size()); ++i) {
        const Rgb p = vga_colours[static_cast<std::size_t>(i)];
        if (std::abs(c.r - p.r) <= tolerance && std::abs(c.g - p.g) <= tolerance && std::abs(c.b - p.b) <= tolerance)
            return i;
    }
    return no_colour;
}

bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The colour of one picture pixel: its whole factor x factor block must be
// one colour of the palette.
int picture_pixel(const RgbImage& image, PicturePlace place, int x, int y) {
    // With factor 2 and left 1, picture pixel x = 3 covers screen pixels 7 and 8.
    const int left = place.left + x * place.factor;
    const int top = place.top + y * place.factor;
    const Rgb first = image.at(left, top);
    for (int dy = 0; dy < place.factor; ++dy)
        for (int dx = 0; dx < place.factor; ++dx)
            if (!same(image.at(left + dx, top + dy), first)) return no_colour;
    // The tolerance applies to the block's colour, not within the block: two slightly different
    // shades in one block already gave no_colour above. That is how a place one pixel off shows
    // itself at factors above 1.
    return palette_index(first);
}

// One cell's reading; `before` is the cell read just before it.
Cell decode_cell(const RgbImage& image, PicturePlace place, int row, int column, const Cell& before, bool& matched) {
    int colours[64];
    int count[16] = {};
    bool valid = true;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Row and column count from 0 here, unlike in DecodedScreen::cell.
            const int c = picture_pixel(image, place, column * 8 + x, row * 8 + y);
            colours[y * 8 + x] = c;
            if (c == no_colour) {
                valid = false;
            } else {
                // Only palette colours are counted, so no_colour (-1) never becomes an index.
                ++count[c];
            }
        }
    }
    int first = no_colour;
    int second = no_colour;
    int distinct = 0;
    for (int c = 0; c < 16; ++c) {
        if (count[c] == 0) continue;
        ++distinct;
        // One pass keeps the two commonest colours. On equal counts the lower index stays first:
        // 32 pixels each of colours 1 and 9 give first 1 and second 9.
        if (first == no_colour || count[c] > count[first]) {
            second = first;
            first = c;
        } else if (second == no_colour || count[c] > count[second]) {
            second = c;
        }
    }
    matched = false;
    if (first == no_colour) return {0, 0, 0};
    const auto u8 = [](int v) { return static_cast<std::uint8_t>(v); };
    // With a single colour there is no second, so first stands in for it and -1 is not narrowed to
    // a byte.
    const Cell fallback{0, u8(second == no_colour ? first : second), u8(first)};
    if (!valid || distinct > 2) return fallback;
    if (distinct == 1) {
        matched = true;
        return {32, before.foreground, u8(first)};
    }

    Mask m = 0;
    // A bit is set where the pixel has the commonest colour. That is often the background: with 20
    // pixels of ink and 44 of paper, m is the glyph's inverse and the glyph is found under ~m
    // below.
    for (int c : colours) m = (m << 1) | (c == first ? 1 : 0);
    // Candidates: the glyph drawn in `first` on `second`, or its inverse.
    std::vector<Cell> fits;
    const auto& table = codes_by_mask();
    if (auto it = table.find(m); it != table.end())
        for (std::uint8_t code : it->second) fits.push_back({code, u8(first), u8(second)});
    if (auto it = table.find(~m); it != table.end())
        for (std::uint8_t code : it->second) fits.push_back({code, u8(second), u8(first)});
    if (fits.empty()) return fallback;
    matched = true;
    const auto rank = [&](const Cell& c) {
        // Tuples compare from the left and false sorts before true, so keeping the background
        // counts most, then keeping the foreground, then the lower code. After a cell on 6, a
        // lower half in 6 on 9 fits as 220 (6 on 9) and as 223 (9 on 6); 223 wins as it keeps
        // background 6.
        return std::tuple{c.background != before.background, c.foreground != before.foreground, c.code};
    };
    return *std::min_element(fits.begin(), fits.end(), [&](const Cell& a, const Cell& b) { return rank(a) < rank(b); });
}

template <typename Show>
std::string rows(const DecodedScreen& s, Show show) {
    std::string out;
    for (int row = 1; row <= grid_rows; ++row) {
        for (int column = 1; column <= grid_columns; ++column) out += show(s.cell(row, column));
        out += '\n';
    }
    return out;
}

char hex_digit(int v) { return "0123456789ABCDEF"[v & 15]; }

// decode_at checks no bounds itself, so decode_screen drops places that fail here.
bool fits(const RgbImage& image, PicturePlace p) {
    return p.factor >= 1 && p.left >= 0 && p.top >= 0 && p.left + picture_width * p.factor <= image.width &&
           p.top + picture_height * p.factor <= image.height;
}

}  // namespace

std::string DecodedScreen::text() const {
    return rows(*this, [](const Cell& c) { return std::string(cp437_to_utf8(c.code)); });
}
std::string DecodedScreen::foregrounds() const {
    return rows(*this, [](const Cell& c) { return std::string(1, hex_digit(c.foreground)); });
}
std::string DecodedScreen::backgrounds() const {
    return rows(*this, [](const Cell& c) { return std::string(1, hex_digit(c.background)); });
}
std::string DecodedScreen::dump() const {
    return text() + "-- foreground\n" + foregrounds() + "-- background\n" + backgrounds();
}

DecodedScreen decode_at(const RgbImage& image, PicturePlace place) {
    DecodedScreen s;
    s.place = place;
    Cell before;  // the screen opens in white on black
    for (int row = 0; row < grid_rows; ++row) {
        for (int column = 0; column < grid_columns; ++column) {
            bool matched = false;
            const Cell c = decode_cell(image, place, row, column, before, matched);
            if (!matched) ++s.unmatched;
            s.cells[static_cast<std::size_t>(row) * grid_columns + static_cast<std::size_t>(column)] = c;
            before = c;
        }
    }
    return s;
}

std::optional<DecodedScreen> decode_screen(const RgbImage& image) {
    const Letterbox box = letterbox(image.width, image.height);
    if (!box.fits) return std::nullopt;
    const PicturePlace centre{box.factor, box.left, box.top};
    // Nearest offsets first: a renderer may round the centre either way.
    std::vector<PicturePlace> places;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) places.push_back({centre.factor, centre.left + dx, centre.top + dy});
    const auto distance = [&](const PicturePlace& p) {
        return std::abs(p.left - centre.left) + std::abs(p.top - centre.top);
    };
    // The sort is stable, so places at equal distance keep the order they were added in: at
    // distance 1 the one above comes first, then left, right and below.
    std::stable_sort(places.begin(), places.end(),
                     [&](const PicturePlace& a, const PicturePlace& b) { return distance(a) < distance(b); });
    std::optional<DecodedScreen> best;
    for (const PicturePlace& p : places) {
        if (!fits(image, p)) continue;
        DecodedScreen s = decode_at(image, p);
        if (s.unmatched == 0) return s;
        // The strict comparison leaves the nearer place in front when two have equally many
        // unmatched cells.
        if (!best || s.unmatched < best->unmatched) best = s;
    }
    return best;
}

RgbImage show_picture(const Picture& picture, int width, int height) {
    RgbImage image(width, height);  // black
    const Letterbox box = letterbox(width, height);
    const int factor = box.factor;
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            const int sx = box.left + x;
            const int sy = box.top + y;
            if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
            // Whole division repeats each picture pixel: at factor 3, x = 3, 4 and 5 all take
            // column 1.
            const std::uint8_t index =
                picture[static_cast<std::size_t>(y / factor) * picture_width + static_cast<std::size_t>(x / factor)];
            image.set(sx, sy, index < vga_colours.size() ? vga_colours[index] : Rgb{0, 0, 0});
        }
    }
    return image;
}

// Compares palette indices, so the codes may differ: a space and a full block look alike when the
// block's foreground is the space's background.
bool cells_look_alike(const Cell& a, const Cell& b) {
    const Glyph& ga = cp437_font[a.code];
    const Glyph& gb = cp437_font[b.code];
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int bit = 0x80 >> x;
            const int ca = (ga[static_cast<std::size_t>(y)] & bit) ? a.foreground : a.background;
            const int cb = (gb[static_cast<std::size_t>(y)] & bit) ? b.foreground : b.background;
            if (ca != cb) return false;
        }
    }
    return true;
}
