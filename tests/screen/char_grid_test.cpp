// The printing rules of the 40x30 character screen: glyphs, control codes,
// wrapping, scrolling, the pending line break, read-back and the picture.
#include "screen/char_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screen/font.h"
#include "screen/screen.h"
#include "tests/case_name.h"
#include "tests/golden.h"
#include "tests/support/grid_picture.h"
#include "tests/support/headless.h"

namespace {

// Each row r gets a different mark in column 1 (code 96 + r, in colour r mod
// 16 on r / 16), so a scroll shows as marks that moved up.
int mark_of(int row) { return 96 + row; }

// Leaves its own state behind: colours 14 on 1 and the cursor at row 30, column 2, so a test sets
// its position, and colours if they matter, after the call. Row 17, for example, gets code 113 in
// colour 1 on background 1.
void mark_rows(CharGrid& grid) {
    for (int row = 1; row <= grid_rows; ++row) {
        grid.set_colours(row % 16, row / 16);
        grid.move_cursor(row, 1);
        grid.print(std::string(1, static_cast<char>(mark_of(row))), false);
    }
}

// The number of rows the marks moved up (0 when none moved), checking that
// every mark still on the grid moved by the same amount.
int scrolled_rows(const CharGrid& grid) {
    // Tries each shift from 0 up and returns the first that fits. For shift 2 the mark of row 3
    // must be in row 1, that of row 4 in row 2, and so on up to row 30's mark in row 28.
    for (int shift = 0; shift < grid_rows; ++shift) {
        bool all = true;
        // The last `shift` rows are not looked at, since a scroll has freed them and a test may
        // have printed there.
        for (int row = 1 + shift; row <= grid_rows && all; ++row) {
            all = grid.read_cell(row - shift, 1) == mark_of(row);
        }
        if (all) return shift;
    }
    // No mark is left where any smaller shift would put it: the whole screen has scrolled away.
    return grid_rows;
}

// The casts are needed because braces reject narrowing an int to the 8-bit fields.
Cell cell_of(int code, int foreground, int background) {
    return Cell{static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(foreground),
                static_cast<std::uint8_t>(background)};
}

// Stops at the first cell that differs and names it, so a wrong screen gives one message and not
// 1200.
testing::AssertionResult every_cell_is(const CharGrid& grid, const Cell& expected) {
    for (int row = 1; row <= grid_rows; ++row) {
        for (int column = 1; column <= grid_columns; ++column) {
            const Cell& c = grid.cell(row, column);
            if (c != expected) {
                // The int() conversions print the fields as numbers; an 8-bit value would be
                // streamed as a character.
                return testing::AssertionFailure() << "cell " << row << "," << column << " holds code " << int(c.code)
                                                   << " in " << int(c.foreground) << " on " << int(c.background);
            }
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace

// Other tests lean on these starting values: an untouched cell is expected as code 32 in 15 on 0.
TEST(CharGrid, StartsBlankInWhiteOnBlackWithTheCursorHome) {
    CharGrid grid;
    ASSERT_TRUE(every_cell_is(grid, cell_of(32, 15, 0)));
    EXPECT_EQ(grid.cursor_row(), 1);
    EXPECT_EQ(grid.cursor_column(), 1);
    EXPECT_FALSE(grid.pending_newline());
}

TEST(CharGrid, PrintDrawsInTheCurrentColoursAndAdvances) {
    CharGrid grid;
    grid.set_colours(14, 1);
    grid.move_cursor(7, 3);
    grid.print("AB", false);
    EXPECT_EQ(grid.cell(7, 3), cell_of('A', 14, 1));
    EXPECT_EQ(grid.cell(7, 4), cell_of('B', 14, 1));
    // The cell after the text keeps its starting colours, because set_colours alone recolours
    // nothing.
    EXPECT_EQ(grid.cell(7, 5), cell_of(32, 15, 0));
    EXPECT_EQ(grid.cursor_row(), 7);
    EXPECT_EQ(grid.cursor_column(), 5);
}

TEST(CharGrid, WrapsFromColumnFortyToTheNextRow) {
    CharGrid grid;
    grid.move_cursor(5, 39);
    // X and Y fill columns 39 and 40, Z goes to row 6, column 1, and the cursor ends one cell
    // after it.
    grid.print("XYZ", false);
    EXPECT_EQ(grid.read_cell(5, 39), 'X');
    EXPECT_EQ(grid.read_cell(5, 40), 'Y');
    EXPECT_EQ(grid.read_cell(6, 1), 'Z');
    EXPECT_EQ(grid.cursor_row(), 6);
    EXPECT_EQ(grid.cursor_column(), 2);
}

TEST(CharGrid, NewLineFlagAddsCarriageReturnAndLineFeed) {
    CharGrid grid;
    grid.move_cursor(4, 10);
    // The flag acts after the text: B is drawn in column 11, then the cursor returns to column 1
    // one row down.
    grid.print("AB", true);
    EXPECT_EQ(grid.read_cell(4, 10), 'A');
    EXPECT_EQ(grid.read_cell(4, 11), 'B');
    EXPECT_EQ(grid.cursor_row(), 5);
    EXPECT_EQ(grid.cursor_column(), 1);
    grid.print("", true);  // an empty line
    EXPECT_EQ(grid.cursor_row(), 6);
    EXPECT_EQ(grid.cursor_column(), 1);
}

TEST(CharGrid, GlyphEndingAPrintInTheLastCellLeavesTheLineBreakPending) {
    CharGrid grid;
    mark_rows(grid);
    grid.move_cursor(30, 40);
    grid.print("Q", false);
    // Q is drawn at once, but the cursor stays on its cell at column 40 and the grid only notes
    // that a line break is owed. Breaking immediately would scroll the top row away whenever the
    // last cell is filled.
    EXPECT_EQ(grid.read_cell(30, 40), 'Q');
    EXPECT_EQ(scrolled_rows(grid), 0);
    EXPECT_EQ(grid.cursor_row(), 30);
    EXPECT_EQ(grid.cursor_column(), 40);
    EXPECT_TRUE(grid.pending_newline());

    // The next print breaks the line first, which scrolls by one row.
    grid.print("R", false);
    EXPECT_EQ(scrolled_rows(grid), 1);
    // Q moved up with its row, and R starts the freed row 30.
    EXPECT_EQ(grid.read_cell(29, 40), 'Q');
    EXPECT_EQ(grid.read_cell(30, 1), 'R');
    EXPECT_EQ(grid.cursor_row(), 30);
    EXPECT_EQ(grid.cursor_column(), 2);
    EXPECT_FALSE(grid.pending_newline());
}

TEST(CharGrid, MoveCursorCancelsThePendingLineBreak) {
    CharGrid grid;
    mark_rows(grid);
    grid.move_cursor(30, 40);
    grid.print("Q", false);
    ASSERT_TRUE(grid.pending_newline());
    // The move drops the owed break for good. If it were only put off, printing R would first
    // scroll the marks up by one row.
    grid.move_cursor(10, 10);
    EXPECT_FALSE(grid.pending_newline());
    grid.print("R", false);
    EXPECT_EQ(scrolled_rows(grid), 0);
    EXPECT_EQ(grid.read_cell(10, 10), 'R');
    EXPECT_EQ(grid.read_cell(30, 40), 'Q');
}

TEST(CharGrid, AnEmptyPrintLeavesTheLineBreakPending) {
    CharGrid grid;
    mark_rows(grid);
    grid.move_cursor(30, 40);
    grid.print("Q", false);
    // With no byte to print and no new line asked for, nothing needs the next line, so the break
    // stays owed.
    grid.print("", false);
    EXPECT_TRUE(grid.pending_newline());
    EXPECT_EQ(scrolled_rows(grid), 0);
}

TEST(CharGrid, GlyphInTheLastCellThatIsNotTheLastByteScrolls) {
    CharGrid grid;
    mark_rows(grid);
    grid.move_cursor(30, 40);
    // Z still has to be placed after Q, so the wrap to row 31 happens within this print and brings
    // one scroll. Nothing is owed afterwards, since Z ends in column 1.
    grid.print("QZ", false);
    EXPECT_EQ(scrolled_rows(grid), 1);
    EXPECT_EQ(grid.read_cell(29, 40), 'Q');
    EXPECT_EQ(grid.read_cell(30, 1), 'Z');
    EXPECT_FALSE(grid.pending_newline());
}

TEST(CharGrid, TabEndingInTheLastCellLeavesTheLineBreakPending) {
    CharGrid grid;
    mark_rows(grid);
    // Column 33 is the last tab stop of a row, so the tab's eight spaces fill columns 33 to 40 and
    // end in the last cell, as a glyph would.
    grid.move_cursor(30, 33);
    grid.print("\t", false);
    EXPECT_EQ(scrolled_rows(grid), 0);
    EXPECT_TRUE(grid.pending_newline());
    EXPECT_EQ(grid.cursor_column(), 40);
}

TEST(CharGrid, FillingAllCellsFromTheTopLeavesTheScreenUnscrolled) {
    // A pattern that shows a scroll: row r is all code 64 + r.
    std::string all;
    // The codes run from 65 for row 1 to 94 for row 30, clear of the control codes, so each byte
    // fills one cell.
    for (int row = 1; row <= grid_rows; ++row) all += std::string(grid_columns, static_cast<char>(64 + row));
    CharGrid grid;
    grid.move_cursor(1, 1);
    grid.print(all, false);
    for (int row = 1; row <= grid_rows; ++row) {
        // Columns 1 and 40 together show that each row begins and ends where it should; one scroll
        // would make row 1 read 66.
        EXPECT_EQ(grid.read_cell(row, 1), 64 + row) << row;
        EXPECT_EQ(grid.read_cell(row, 40), 64 + row) << row;
    }
    EXPECT_TRUE(grid.pending_newline());
}

TEST(CharGrid, TwelveHundredSpacesWipeTheScreenInTheWantedColours) {
    CharGrid grid;
    mark_rows(grid);
    grid.set_colours(15, 9);
    grid.move_cursor(1, 1);
    // 1200 is 40 times 30, one space for each cell. The last space ends the print in the last
    // cell, so the wipe does not scroll, and the marks in column 1 are overwritten.
    grid.print(std::string(1200, ' '), false);
    ASSERT_TRUE(every_cell_is(grid, cell_of(32, 15, 9)));
    EXPECT_EQ(grid.cursor_row(), 30);
    EXPECT_EQ(grid.cursor_column(), 40);
    EXPECT_TRUE(grid.pending_newline());
    // The next screen's first cursor move cancels the break: still no scroll.
    grid.move_cursor(2, 2);
    grid.print("S", false);
    EXPECT_EQ(grid.read_cell(1, 1), 32);
    EXPECT_EQ(grid.read_cell(2, 2), 'S');
}

// One print from a given cursor position on a marked grid, with the scroll and the cursor it must
// lead to. end_row can be more than 30, as the cursor may rest below the grid.
struct ScrollCase {
    const char* name;
    int row;
    int column;
    std::string text;
    bool new_line;
    int scrolled;  // rows the screen moves up
    int end_row;   // cursor afterwards
    int end_column;
};

// GoogleTest finds this by its argument type and shows the case's name in messages instead of the
// raw contents of the struct.
void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class Scrolling : public testing::TestWithParam<ScrollCase> {};

// The scroll is the cursor's row less 30, if positive, and it comes when a glyph is drawn or the
// print ends in a line feed. The cursor then comes back to row 30.
TEST_P(Scrolling, ByAsManyRowsAsTheCursorLiesBelowTheGrid) {
    const ScrollCase& c = GetParam();
    CharGrid grid;
    mark_rows(grid);
    grid.move_cursor(c.row, c.column);
    grid.print(c.text, c.new_line);
    EXPECT_EQ(scrolled_rows(grid), c.scrolled);
    EXPECT_EQ(grid.cursor_row(), c.end_row);
    EXPECT_EQ(grid.cursor_column(), c.end_column);
}

// Forty feeds from row 1 reach row 41, so 11 rows scroll. A hundred reach row 101, but only 30
// rows exist to lose. Feeds followed by a carriage return leave the cursor at row 32 with nothing
// scrolled. A glyph in the last cell with the new-line flag scrolls two rows: one for the wrap to
// row 31, one for the break to row 32.
INSTANTIATE_TEST_SUITE_P(
    CharGrid, Scrolling,
    testing::Values(ScrollCase{"line_break_on_row_30", 30, 5, "", true, 1, 30, 1},
                    ScrollCase{"text_then_line_break_on_row_30", 30, 5, "ab", true, 1, 30, 1},
                    ScrollCase{"line_feed_code_on_row_30", 30, 5, "ab\n", false, 1, 30, 1},
                    ScrollCase{"line_break_on_row_29", 29, 5, "", true, 0, 30, 1},
                    ScrollCase{"carriage_return_on_row_30", 30, 5, "ab\r", false, 0, 30, 1},
                    ScrollCase{"three_feeds_from_row_29_then_a_glyph", 29, 5, "\n\n\nX", false, 2, 30, 2},
                    ScrollCase{"three_feeds_from_row_29", 29, 5, "\n\n\n", false, 2, 30, 1},
                    ScrollCase{"feeds_below_the_grid_wait_for_a_glyph", 30, 5, "\n\n\r", false, 0, 32, 1},
                    ScrollCase{"forty_feeds_from_row_1", 1, 1, std::string(40, '\n'), false, 11, 30, 1},
                    ScrollCase{"more_feeds_than_rows", 1, 1, std::string(100, '\n'), false, 30, 30, 1},
                    ScrollCase{"wrap_from_the_last_cell", 30, 39, "abc", false, 1, 30, 2},
                    ScrollCase{"glyph_at_the_end_then_line_break", 30, 40, "a", true, 2, 30, 1}),
    [](const testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

TEST(CharGrid, ScrollMovesCellsUpAndBlanksFreedRowsInTheCurrentColours) {
    CharGrid grid;
    mark_rows(grid);
    // Set after the marks are drawn, so the freed rows must take these colours while the moved
    // marks keep their own.
    grid.set_colours(3, 5);
    grid.move_cursor(29, 7);
    grid.print("\n\n\nX", false);  // cursor three rows down to row 32: two rows scroll
    // Every mark moved up two rows with its colours.
    for (int row = 3; row <= grid_rows; ++row) {
        // The expected colours are those of the row the mark was drawn in, not of the row it now
        // stands in: row 18's mark, 2 on 1, is found in row 16.
        EXPECT_EQ(grid.cell(row - 2, 1), cell_of(mark_of(row), row % 16, row / 16)) << row;
    }
    for (int column = 1; column <= grid_columns; ++column) {
        EXPECT_EQ(grid.cell(29, column), cell_of(32, 3, 5)) << column;
        // Column 1 of row 30 is left out because X was printed there after the scroll; it is
        // checked on its own below.
        if (column > 1) {
            EXPECT_EQ(grid.cell(30, column), cell_of(32, 3, 5)) << column;
        }
    }
    EXPECT_EQ(grid.cell(30, 1), cell_of('X', 3, 5));
}

// The same printing rules through the screen's free functions, compared as a whole with a stored
// screen. Afterwards "row 30" stands in row 28, row 29 is blank and "last" is in row 30.
TEST(CharGrid, GoldenScrolledScreen) {
    HeadlessScreen screen;
    set_colours(15, 1);
    move_cursor(1, 1);
    print_text(std::string(1200, ' '), false);
    for (int row = 1; row <= grid_rows; ++row) {
        move_cursor(row, 1);
        // Only the foreground changes, so the background stays 1. Rows 1 and 17 are therefore
        // drawn in colour 1 on 1 and their text cannot be seen in a picture.
        set_foreground(row % 16);
        print_text("row " + std::to_string(row), false);
    }
    // A line break from row 29 reaches row 30 without a scroll; then two
    // line feeds in one print take the cursor two rows below the grid, so
    // two rows scroll away at once, freed in yellow on red.
    set_colours(14, 4);
    move_cursor(29, 35);
    print_text("end", true);
    print_text("\n", true);
    print_text("last", false);
    expect_golden_screen(screen, "char_grid_scrolled");
}

// The bell is only counted by the headless screen; the cell under the cursor stays blank and the
// column stays 3.
TEST(CharGrid, BellDrawsNothingAndMovesNothing) {
    HeadlessScreen screen;
    move_cursor(3, 3);
    print_text("\a", false);
    EXPECT_EQ(screen.bells(), 1);
    EXPECT_EQ(read_cell(3, 3), 32);
    EXPECT_EQ(screen.state().grid.cursor_column(), 3);
    // A bell between two letters takes up no cell, so a and b end up side by side.
    print_text("a\ab", false);
    EXPECT_EQ(screen.bells(), 2);
    EXPECT_EQ(read_cell(3, 3), 'a');
    EXPECT_EQ(read_cell(3, 4), 'b');
}

TEST(CharGrid, BackspaceMovesLeftButNotFromColumnOne) {
    CharGrid grid;
    grid.move_cursor(4, 5);
    // After B the cursor is at column 7. Backspace takes it to 6, where C replaces B, and it ends
    // at 7 again.
    grid.print("AB\bC", false);
    EXPECT_EQ(grid.read_cell(4, 5), 'A');
    EXPECT_EQ(grid.read_cell(4, 6), 'C');
    EXPECT_EQ(grid.cursor_column(), 7);
    grid.move_cursor(4, 1);
    // From column 1 both backspaces do nothing. If they wrapped, D would land at the end of row 3,
    // which is why that area is checked to be blank.
    grid.print("\b\bD", false);
    EXPECT_EQ(grid.cursor_row(), 4);
    EXPECT_EQ(grid.read_cell(4, 1), 'D');
    EXPECT_EQ(grid.read_cell(3, 40), 32);
}

struct TabCase {
    int column;
    int end_row;
    int end_column;
};

// Shows a failing case by its starting column.
void PrintTo(const TabCase& c, std::ostream* os) { *os << "tab from column " << c.column; }

class Tabs : public testing::TestWithParam<TabCase> {};

// Checks both the cursor after the tab and the cells it wrote: a tab overwrites with spaces in the
// current colours and does not just skip ahead.
TEST_P(Tabs, PrintSpacesUpToTheNextStop) {
    const TabCase& c = GetParam();
    CharGrid grid;
    // A row full of marks shows which cells the tab's spaces covered.
    grid.move_cursor(10, 1);
    grid.print(std::string(grid_columns, '#'), false);
    grid.set_colours(2, 6);
    grid.move_cursor(10, c.column);
    grid.print("\t", false);
    EXPECT_EQ(grid.cursor_row(), c.end_row);
    EXPECT_EQ(grid.cursor_column(), c.end_column);
    // A tab that ends on row 11 has filled row 10 to its end, so its last space is in column 40.
    // Otherwise it is the cell before the cursor: from column 2 the cursor ends at 9 and the
    // spaces cover 2 to 8.
    const int last_space = c.end_row == 10 ? c.end_column - 1 : grid_columns;
    for (int column = 1; column <= grid_columns; ++column) {
        const bool covered = column >= c.column && column <= last_space;
        // Cells outside the tab must still hold the mark in the starting colours, 15 on 0.
        EXPECT_EQ(grid.cell(10, column), covered ? cell_of(32, 2, 6) : cell_of('#', 15, 0)) << column;
    }
}

// Stops lie at columns 1, 9, 17, 25 and 33. A tab on a stop goes on to the next one, so 9 leads to
// 17, and from 33 onwards the next stop is column 1 of the row below.
INSTANTIATE_TEST_SUITE_P(CharGrid, Tabs,
                         testing::Values(TabCase{1, 10, 9}, TabCase{2, 10, 9}, TabCase{8, 10, 9}, TabCase{9, 10, 17},
                                         TabCase{16, 10, 17}, TabCase{17, 10, 25}, TabCase{25, 10, 33},
                                         TabCase{32, 10, 33}, TabCase{33, 11, 1}, TabCase{40, 11, 1}),
                         [](const testing::TestParamInfo<TabCase>& info) {
                             return "from_column_" + std::to_string(info.param.column);
                         });

TEST(CharGrid, LineFeedAndCarriageReturn) {
    CharGrid grid;
    grid.move_cursor(6, 8);
    grid.print("AB\nC", false);
    EXPECT_EQ(grid.read_cell(6, 8), 'A');
    EXPECT_EQ(grid.read_cell(7, 1), 'C');
    // A line feed also returns to column 1: C is not drawn below the B or in the column where the
    // text began.
    EXPECT_EQ(grid.read_cell(7, 8), 32);
    grid.move_cursor(6, 8);
    // A carriage return keeps the row and erases nothing, so Z goes to column 1 and X stays in
    // column 8.
    grid.print("XY\rZ", false);
    EXPECT_EQ(grid.read_cell(6, 1), 'Z');
    EXPECT_EQ(grid.read_cell(6, 8), 'X');
    EXPECT_EQ(grid.cursor_row(), 6);
    EXPECT_EQ(grid.cursor_column(), 2);
}

TEST(CharGrid, EveryCodeButTheControlsDrawsItsGlyph) {
    std::vector<int> glyph_codes;
    for (int code = 0; code < 256; ++code) {
        // Bell, backspace, tab, line feed and carriage return are left out; the other 251 codes, 0
        // included, must draw.
        if (code != 7 && code != 8 && code != 9 && code != 10 && code != 13) glyph_codes.push_back(code);
    }
    ASSERT_EQ(glyph_codes.size(), 251u);
    CharGrid grid;
    grid.set_colours(10, 2);
    for (int code : glyph_codes) {
        grid.move_cursor(12, 20);
        // Building the string from a count and a character keeps code 0 as a real byte; a C string
        // would end there and print nothing.
        grid.print(std::string(1, static_cast<char>(code)), false);
        EXPECT_EQ(grid.cell(12, 20), cell_of(code, 10, 2)) << "code " << code;
        EXPECT_EQ(grid.cursor_column(), 21) << "code " << code;
    }
}

struct OffGrid {
    int row;
    int column;
};

void PrintTo(const OffGrid& c, std::ostream* os) { *os << "row " << c.row << " column " << c.column; }

class OffTheGrid : public testing::TestWithParam<OffGrid> {};

// A bad move must leave the cursor where the last good one put it, not clamp it to an edge, so M
// is expected at row 5, column 6.
TEST_P(OffTheGrid, ReadsZeroAndIgnoresCursorMoves) {
    HeadlessScreen screen;
    set_colours(14, 1);
    move_cursor(1, 1);
    print_text(std::string(1200, 'x'), false);  // nothing on the grid reads 0
    move_cursor(5, 6);
    EXPECT_EQ(read_cell(GetParam().row, GetParam().column), 0);
    EXPECT_EQ(read_cell_colours(GetParam().row, GetParam().column), 0);
    move_cursor(GetParam().row, GetParam().column);
    print_text("M", false);
    EXPECT_EQ(read_cell(5, 6), 'M');
}

// One step past each edge, two corners, a negative row and a far column. In most cases one
// coordinate is valid, so each check has to work without the other.
INSTANTIATE_TEST_SUITE_P(CharGrid, OffTheGrid,
                         testing::Values(OffGrid{0, 1}, OffGrid{31, 1}, OffGrid{1, 0}, OffGrid{1, 41}, OffGrid{0, 0},
                                         OffGrid{31, 41}, OffGrid{-1, 5}, OffGrid{15, 100}),
                         [](const testing::TestParamInfo<OffGrid>& info) {
                             return "row_" + case_name_of_number(info.param.row) + "_column_" +
                                    case_name_of_number(info.param.column);
                         });

TEST(CharGrid, ReadBackOfCellsAndColours) {
    HeadlessScreen screen;
    set_colours(15, 0);
    // Takes columns before rows, the reverse of move_cursor and read_cell, which take the row
    // first.
    set_grid(40, 30);
    EXPECT_EQ(read_cell(1, 1), 32);
    EXPECT_EQ(read_cell(30, 40), 32);
    // Both colours come back in one number, background times 256 plus foreground: 15 on 0 gives
    // 15, and 14 on 1 gives 270.
    EXPECT_EQ(read_cell_colours(30, 40), 0 * 256 + 15);
    set_colours(14, 1);
    move_cursor(30, 40);
    print_text("A", false);
    EXPECT_EQ(read_cell(30, 40), 'A');
    EXPECT_EQ(read_cell_colours(30, 40), 1 * 256 + 14);
    set_colours(0, 15);
    move_cursor(1, 1);
    print_text("\xdb", false);
    // Codes above 127 read back as positive numbers, even where char is signed.
    EXPECT_EQ(read_cell(1, 1), 219);
    EXPECT_EQ(read_cell_colours(1, 1), 15 * 256 + 0);
}

// Whatever size is asked for, the grid stays 40x30 and is blanked in the
// current colours with the cursor home; the game never learns of a size it
// did not get.
TEST(CharGrid, SetGridOfAnySizeBlanksTheFortyByThirtyGrid) {
    for (const auto& [columns, rows] : {std::pair{40, 30}, {80, 25}, {20, 15}, {0, 0}, {-1, -1}}) {
        HeadlessScreen screen;
        set_colours(14, 1);
        // Fills the screen and leaves a line break owed, so set_grid has to clear the cells and
        // the break for A to land at home.
        print_text(std::string(1200, 'x'), false);
        set_colours(11, 4);
        set_grid(columns, rows);
        for (int row = 1; row <= 30; ++row)
            for (int column = 1; column <= 40; ++column)
                ASSERT_EQ(read_cell(row, column), 32) << columns << "x" << rows << " at " << row << "," << column;
        EXPECT_EQ(read_cell_colours(30, 40), 4 * 256 + 11) << columns << "x" << rows;
        EXPECT_EQ(read_cell(31, 1), 0) << columns << "x" << rows;
        EXPECT_EQ(read_cell(1, 41), 0) << columns << "x" << rows;
        print_text("A", false);
        EXPECT_EQ(read_cell(1, 1), 'A') << "the cursor is home after " << columns << "x" << rows;
        // Valid on an 80x25 screen, which is one of the sizes asked for, yet the move must be
        // ignored: B follows A in column 2.
        move_cursor(25, 80);  // off the 40x30 grid, whatever was asked
        print_text("B", false);
        EXPECT_EQ(read_cell(1, 2), 'B') << columns << "x" << rows;
    }
}

TEST(CharGrid, ColoursAffectLaterOutputOnly) {
    CharGrid grid;
    grid.set_colours(14, 1);
    grid.move_cursor(2, 2);
    grid.print("A", false);
    grid.set_colours(2, 3);
    // Checked straight after the colour change and again after more printing, as neither may touch
    // a finished cell.
    EXPECT_EQ(grid.cell(2, 2), cell_of('A', 14, 1));
    grid.print("B", false);
    grid.set_foreground(5);  // the background stays 3
    grid.print("C", false);
    EXPECT_EQ(grid.cell(2, 2), cell_of('A', 14, 1));
    EXPECT_EQ(grid.cell(2, 3), cell_of('B', 2, 3));
    EXPECT_EQ(grid.cell(2, 4), cell_of('C', 5, 3));
}

TEST(CharGrid, SetGridBlanksInTheCurrentColoursAndHomesTheCursor) {
    CharGrid grid;
    mark_rows(grid);
    grid.set_colours(4, 7);
    grid.move_cursor(30, 40);
    // Leaves a line break owed in the last cell, so the test also shows that blanking clears it.
    grid.print("Q", false);
    grid.blank();
    ASSERT_TRUE(every_cell_is(grid, cell_of(32, 4, 7)));
    EXPECT_EQ(grid.cursor_row(), 1);
    EXPECT_EQ(grid.cursor_column(), 1);
    EXPECT_FALSE(grid.pending_newline());
}

TEST(CharGrid, PictureHasEachGlyphInItsCellsColours) {
    CharGrid grid;
    grid.set_colours(12, 1);
    grid.move_cursor(3, 5);
    grid.print("A", false);
    grid.set_colours(0, 14);
    grid.move_cursor(30, 40);
    grid.print("\x18", false);
    Picture picture{};
    // 99 is not one of the colours 0 to 15, so a pixel that render_grid failed to write would show
    // in the cells checked.
    picture.fill(99);
    render_grid(grid, picture);
    const auto expect_cell = [&](int row, int column, int code, int foreground, int background) {
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // The highest bit is the leftmost pixel, so x = 0 looks at bit 7 and x = 7 at bit
                // 0.
                const bool set =
                    (cp437_font[static_cast<std::size_t>(code)][static_cast<std::size_t>(y)] >> (7 - x)) & 1;
                // Pixels are stored row by row. The cell at row 3, column 5 starts 16 lines down
                // and 32 pixels in.
                const std::size_t at = static_cast<std::size_t>(8 * (row - 1) + y) * picture_width +
                                       static_cast<std::size_t>(8 * (column - 1) + x);
                ASSERT_EQ(picture[at], set ? foreground : background)
                    << "cell " << row << "," << column << " pixel " << x << "," << y;
            }
        }
    };
    expect_cell(3, 5, 'A', 12, 1);
    expect_cell(30, 40, 24, 0, 14);
    expect_cell(3, 4, 32, 15, 0);
    expect_cell(1, 1, 32, 15, 0);
    // 'A' row 0 is 0x30: pixels 2 and 3 of the cell's top row are set.
    EXPECT_EQ(picture[std::size_t{16} * picture_width + 32 + 2], 12);
    EXPECT_EQ(picture[std::size_t{16} * picture_width + 32 + 1], 1);
}

TEST(CharGrid, RewritingACellAsItWasIsNoChange) {
    CharGrid grid;
    grid.set_colours(14, 1);
    grid.move_cursor(5, 5);
    grid.print("HELLO", false);
    const auto after_first = grid.version();
    grid.move_cursor(5, 5);
    grid.print("HELLO", false);
    // The version counts changes to what the cells hold, not prints: the cursor moved and five
    // cells were written, yet it stays the same.
    EXPECT_EQ(grid.version(), after_first);
    grid.move_cursor(5, 5);
    grid.print("HELLP", false);
    EXPECT_NE(grid.version(), after_first);
    const auto after_letter = grid.version();
    grid.set_foreground(13);
    grid.move_cursor(5, 5);
    grid.print("H", false);  // same code in a new colour is a change
    EXPECT_NE(grid.version(), after_letter);
}

TEST(CharGrid, ScrollingABlankScreenIsNoChange) {
    CharGrid grid;
    const auto blank = grid.version();
    grid.move_cursor(30, 1);
    // The line break on row 30 scrolls, but blank rows move onto blank rows and the freed row gets
    // the colours it had, so no cell differs.
    grid.print("", true);
    EXPECT_EQ(grid.version(), blank);
    grid.set_colours(15, 2);  // freed rows in another colour are a change
    grid.print("", true);
    EXPECT_NE(grid.version(), blank);
}

TEST(CharGrid, PauseAfterAnUnchangingPrintPresentsNothing) {
    HeadlessScreen screen;
    move_cursor(2, 2);
    print_text("SCORE", false);
    sleep_ms(90);
    // Only a lower bound, as the first pause may present more than once; the later checks count
    // from this number.
    const int presents = screen.presents();
    EXPECT_GE(presents, 1);
    move_cursor(2, 2);
    print_text("SCORE", false);
    sleep_ms(90);
    // The reprint left every cell as it was, so a full pause brings no new picture.
    EXPECT_EQ(screen.presents(), presents);
    move_cursor(2, 2);
    print_text("SCORF", false);
    sleep_ms(90);
    // One changed letter brings exactly one more picture.
    EXPECT_EQ(screen.presents(), presents + 1);
}
