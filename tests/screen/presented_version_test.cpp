// "Changed since the last present", as every backend asks it before it
// presents: a print that leaves the cells as they were is no change.
#include "screen/presented_version.h"

#include <gtest/gtest.h>

namespace {

void print_at(CharGrid& grid, int row, int column, const char* text) {
    grid.move_cursor(row, column);
    grid.print(text, false);
}

TEST(PresentedVersion, ChangedUntilPresentedAndAgainWhenACellChanges) {
    CharGrid grid;
    PresentedVersion presented;
    EXPECT_TRUE(presented.changed(grid)) << "nothing shown yet";
    presented.presented(grid);
    EXPECT_FALSE(presented.changed(grid));
    print_at(grid, 3, 4, " ");  // a blank over a blank
    EXPECT_FALSE(presented.changed(grid));
    print_at(grid, 3, 4, "A");
    EXPECT_TRUE(presented.changed(grid));
    EXPECT_TRUE(presented.changed(grid)) << "asking presents nothing";
    presented.presented(grid);
    EXPECT_FALSE(presented.changed(grid));
}

TEST(PresentedVersion, OneShownAtStartWaitsForAChange) {
    CharGrid grid;
    PresentedVersion presented(true);
    EXPECT_FALSE(presented.changed(grid));
    print_at(grid, 30, 40, "z");
    EXPECT_TRUE(presented.changed(grid));
}

}  // namespace
