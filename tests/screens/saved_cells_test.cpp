// The cells kept under a box: a box of any size, anywhere on the grid, its
// edges included, gives back exactly its own cells and touches no other.
#include "screens/saved_cells.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/screen.h"
#include "screens/layout.h"
#include "tests/support/headless.h"

namespace {

constexpr int stage_background = 1;
constexpr int box_foreground = 14;
constexpr int box_background = 4;

int pattern_code(int row, int column) { return 33 + (row * 40 + column) % 90; }
int pattern_foreground(int row, int column) { return (row + 2 * column) % 16; }

// Every cell a code and foreground of its own over the stage's background.
void draw_pattern() {
    for (int row = 1; row <= 30; ++row) {
        for (int column = 1; column <= 40; ++column) {
            set_colours(pattern_foreground(row, column), stage_background);
            move_cursor(row, column);
            print_text(character(pattern_code(row, column)), false);
        }
    }
}

struct Box {
    const char* name;
    int top, left, rows, columns;
};

class SavedCellsUnder : public ::testing::TestWithParam<Box> {};

TEST_P(SavedCellsUnder, BoxGivesBackItsCellsAndNoOthers) {
    const Box box = GetParam();
    HeadlessScreen screen;
    draw_pattern();
    const SavedCells saved(box.top, box.left, box.rows, box.columns);
    set_colours(box_foreground, box_background);
    for (int r = 0; r < box.rows; ++r) {
        move_cursor(box.top + r, box.left);
        print_text(repeat(219, box.columns), false);
    }
    set_colours(colour::white, stage_background);
    saved.restore();
    for (int row = 1; row <= 30; ++row) {
        for (int column = 1; column <= 40; ++column) {
            EXPECT_EQ(read_cell(row, column), pattern_code(row, column)) << row << "," << column;
            EXPECT_EQ(read_cell_colours(row, column), stage_background * 256 + pattern_foreground(row, column))
                << row << "," << column;
        }
    }
    // The foreground left set is the box's last cell's.
    move_cursor(1, 1);
    print_text("x", false);
    EXPECT_EQ(read_cell_colours(1, 1) & 15, pattern_foreground(box.top + box.rows - 1, box.left + box.columns - 1));
}

INSTANTIATE_TEST_SUITE_P(Boxes, SavedCellsUnder,
                         ::testing::Values(Box{"one_cell_top_left", 1, 1, 1, 1}, Box{"tall_narrow", 3, 7, 9, 2},
                                           Box{"bottom_right_corner", 27, 31, 4, 10}, Box{"whole_grid", 1, 1, 30, 40}),
                         [](const ::testing::TestParamInfo<Box>& info) { return std::string(info.param.name); });

}  // namespace
