/*
 * Checks what stage_backdrop leaves on a headless screen: the stage's colour, the scenery, the
 * wiped cells and the cursor. The tests draw through the game's own calls and read single cells
 * back, or compare the whole picture with a stored one. The HeadlessScreen has to exist before
 * anything is drawn or read.
 */
#include "screens/backdrop.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/screen.h"
#include "screens/layout.h"
#include "tests/golden.h"
#include "tests/support/headless.h"

namespace {

// A screen full of leftovers from an earlier stage, to show the wipe.
void litter() {
    // Colours that differ from the expected white on the stage colour, so a cell the wipe missed
    // shows by its colours as well as by its underscore.
    set_colours(4, 3);
    for (int row = 1; row <= 30; ++row) {
        move_cursor(row, 1);
        print_text(repeat('_', row == 30 ? 39 : 40), false);
    }
}

// A cell's colours come packed as background * 256 + foreground: 271 is white (15) on blue (1).
int foreground_at(int row, int column) { return read_cell_colours(row, column) % 256; }
int background_at(int row, int column) { return read_cell_colours(row, column) / 256; }

bool depot_or_road(int row, int column) { return row == 27 || (row >= 22 && row <= 26 && column >= 37); }

}  // namespace

// The five colours repeat every five stages, so 6 looks like 1, 12 like 2 and 98 like 3. The time
// colour starts at 15, which no stage uses, to show that it is overwritten.
TEST(StageBackdrop, BackgroundColourByStageNumber) {
    const std::vector<std::pair<int, int>> cases = {{1, 9}, {2, 6},  {3, 1},  {4, 5},  {5, 2},
                                                    {6, 9}, {10, 2}, {12, 6}, {98, 1}, {99, 5}};
    for (auto [stage, colour] : cases) {
        HeadlessScreen screen;
        GameState state;
        state.time_colour = 15;
        stage_backdrop(state, stage);
        EXPECT_EQ(state.background_colour, colour) << "stage " << stage;
        EXPECT_EQ(state.time_colour, colour) << "stage " << stage;
        EXPECT_EQ(background_at(10, 20), colour) << "stage " << stage;
    }
}

TEST(StageBackdrop, StageTwoPicture) {
    HeadlessScreen screen;
    litter();
    GameState state;
    stage_backdrop(state, 2);
    expect_golden_screen(screen, "backdrop_stage_2");
}

TEST(StageBackdrop, WipesEverythingButTheSceneryToBlanksInTheStageColour) {
    HeadlessScreen screen;
    litter();
    GameState state;
    stage_backdrop(state, 4);
    for (int row = 1; row <= 30; ++row) {
        for (int column = 1; column <= 40; ++column) {
            // Checked before the scenery is skipped: an underscore (95) may not survive there
            // either.
            EXPECT_NE(read_cell(row, column), 95) << row << "," << column;
            if (depot_or_road(row, column) || (row == 3 && column >= 5 && column <= 35)) continue;
            EXPECT_EQ(read_cell(row, column), 32) << row << "," << column;
            EXPECT_EQ(foreground_at(row, column), 15) << row << "," << column;
            EXPECT_EQ(background_at(row, column), 5) << row << "," << column;
        }
    }
}

TEST(StageBackdrop, LeavesWhiteOnTheStageColourWithoutScrolling) {
    HeadlessScreen screen;
    GameState state;
    stage_backdrop(state, 3);
    // Had the screen scrolled by a line, the rail would now be on row 2 and the road on row 26.
    EXPECT_EQ(read_cell(3, 5), 218);  // the rail is still on row 3
    EXPECT_EQ(read_cell(27, 1), 178);
    print_text("x", false);  // where the road's print left the cursor
    EXPECT_EQ(read_cell(28, 1), 'x');
    EXPECT_EQ(read_cell_colours(28, 1), 1 * 256 + 15);
}
