// The picture cache the pixel backends present from: the first update draws
// every cell, later ones only the cells that changed, and the changed spans
// of each row say where they are (the runs of changed rows are the cell
// diff's, in cell_diff_test.cpp).
#include "screen/picture_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/font.h"

namespace {

// Rows and columns count from 1. The default colours matter to the span cases: printing "x" again
// with them leaves the cell equal, while passing 12 as foreground changes it.
void print_at(CharGrid& grid, int row, int column, const std::string& text, int foreground = 15, int background = 0) {
    grid.set_colours(foreground, background);
    grid.move_cursor(row, column);
    grid.print(text, false);
}

// The rows with a change, as "row:first-last" items.
std::string spans_of(const ChangedRows& changed) {
    std::string out;
    for (int row = 1; row <= grid_rows; ++row) {
        // The array starts at 0 and grid rows at 1, so row 30 is element 29.
        const RowSpan& span = changed[static_cast<std::size_t>(row - 1)];
        if (span.empty()) continue;
        out += (out.empty() ? "" : " ") + std::to_string(row) + ":" + std::to_string(span.first) + "-" +
               std::to_string(span.last);
    }
    return out;
}

// Whether the cached picture shows the grid's cell, glyph and colours.
bool shows_cell(const PictureCache& cache, const CharGrid& grid, int row, int column) {
    const Cell& c = grid.cell(row, column);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The high bit of a font row is its leftmost pixel: x = 0 shifts by 7, x = 7 by 0.
            const bool set = (cp437_font[c.code][static_cast<std::size_t>(y)] >> (7 - x)) & 1;
            // The picture is stored row after row, one index per pixel. Cell (2, 3) has its top
            // left pixel at 8 * picture_width + 16.
            const std::size_t at = static_cast<std::size_t>(8 * (row - 1) + y) * picture_width +
                                   static_cast<std::size_t>(8 * (column - 1) + x);
            if (cache.indices()[at] != (set ? c.foreground : c.background)) return false;
        }
    }
    return true;
}

TEST(PictureCache, FirstUpdateDrawsEveryCell) {
    CharGrid grid;
    print_at(grid, 2, 3, "Hi", 14, 1);
    PictureCache cache;
    const ChangedRows changed = cache.update(grid);
    // Only two cells were printed, yet each row must report its full width, because a new cache
    // has no earlier picture to compare with.
    for (const RowSpan& span : changed) EXPECT_EQ(span, (RowSpan{1, grid_columns}));
    EXPECT_TRUE(shows_cell(cache, grid, 2, 3));
    EXPECT_TRUE(shows_cell(cache, grid, 2, 4));
    EXPECT_TRUE(shows_cell(cache, grid, 30, 40));
}

struct SpanCase {
    const char* name;
    // Runs on a grid whose "x" at 1,1 is already in the cache, so the expected spans hold only
    // what this call alters.
    void (*change)(CharGrid&);
    const char* spans;
};

void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

const SpanCase span_cases[] = {
    {"nothing changed", [](CharGrid&) {}, ""},
    {"one cell", [](CharGrid& g) { print_at(g, 5, 7, "A"); }, "5:7-7"},
    {"a cell printed as it was", [](CharGrid& g) { print_at(g, 1, 1, "x"); }, ""},
    {"only the colour", [](CharGrid& g) { print_at(g, 1, 1, "x", 12); }, "1:1-1"},
    {"only the background", [](CharGrid& g) { print_at(g, 1, 1, "x", 15, 4); }, "1:1-1"},
    {"two cells far apart in a row",
     [](CharGrid& g) {
         // A row has a single span from its first to its last changed cell, so the untouched
         // columns 3 to 38 fall inside it.
         print_at(g, 9, 2, "a");
         print_at(g, 9, 39, "b");
     },
     "9:2-39"},
    {"the last cell", [](CharGrid& g) { print_at(g, 30, 40, "z"); }, "30:40-40"},
    {"rows apart",
     [](CharGrid& g) {
         print_at(g, 3, 10, "abc");
         print_at(g, 20, 1, "d");
     },
     "3:10-12 20:1-1"},
};

class ChangedSpans : public testing::TestWithParam<SpanCase> {};

TEST_P(ChangedSpans, AreTheCellsThatDifferFromTheLastUpdate) {
    CharGrid grid;
    print_at(grid, 1, 1, "x");
    PictureCache cache;
    // Uses up the full first draw; without it the next update would report every row as 1-40.
    cache.update(grid);
    GetParam().change(grid);
    EXPECT_EQ(spans_of(cache.update(grid)), GetParam().spans);
    // Checks the whole grid, so a changed cell left undrawn and an unchanged one spoiled both
    // fail.
    for (int row = 1; row <= grid_rows; ++row)
        for (int column = 1; column <= grid_columns; ++column)
            ASSERT_TRUE(shows_cell(cache, grid, row, column)) << row << "," << column;
    EXPECT_EQ(spans_of(cache.update(grid)), "") << "drawn once";
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedSpans, testing::ValuesIn(span_cases),
                         [](const testing::TestParamInfo<SpanCase>& info) {
                             std::string name;
                             // GoogleTest allows only letters, digits and underscores here: "one
                             // cell" becomes "one_cell".
                             for (const char c : std::string(info.param.name)) name += std::isalnum(c) ? c : '_';
                             return name;
                         });

TEST(PictureCache, ForgetDrawsEverythingAgain) {
    CharGrid grid;
    PictureCache cache;
    cache.update(grid);
    cache.forget();
    // The grid is the same as at the first update, so a full span in the last row can only come
    // from forget().
    EXPECT_EQ(cache.update(grid)[29], (RowSpan{1, grid_columns}));
}

}  // namespace
