/*
 * Runs time_over_screen over a sample play screen and checks what it paints, what it leaves alone
 * and how long it lasts. The screen is recorded before, during or after the call, either as a text
 * dump or as a row-by-row list of cells. Keys are queued before the call because it returns only
 * when its pause is over.
 */
#include "screens/time_over.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen.h"
#include "tests/golden.h"
#include "tests/sample_play_screen.h"
#include "tests/support/headless.h"

namespace {

struct CellRecord {
    int code;
    int colours;
    bool operator==(const CellRecord&) const = default;
};

// Row by row from the top left, so cell (row, column) is at (row - 1) * 40 + column - 1; row 4,
// column 1 is entry 120.
std::vector<CellRecord> cells() {
    std::vector<CellRecord> all;
    for (int row = 1; row <= 30; ++row) {
        for (int column = 1; column <= 40; ++column)
            all.push_back({read_cell(row, column), read_cell_colours(row, column)});
    }
    return all;
}

// The panel's part of the screen: columns 1-36 of rows 4-22, 1-37 of 23-26.
bool in_panel(int row, int column) {
    return (row >= 4 && row <= 22 && column <= 36) || (row >= 23 && row <= 26 && column <= 37);
}

}  // namespace

TEST(TimeOverScreen, PaintsThePanelOverThePlayScreenDuringThePause) {
    HeadlessScreen screen;
    screen.set_time_limit(1100.0);
    sample_play_screen::draw(1);
    std::string during;
    screen.on_pause = [&](HeadlessScreen& s) {
        if (during.empty()) during = screen_dump(s);
    };
    time_over_screen();
    expect_golden_text(during, "time_over_panel");
    // The panel is still up when the call returns: nothing is put back.
    EXPECT_EQ(screen_dump(screen), during);
}

TEST(TimeOverScreen, LeavesEverythingAroundThePanelAsItWas) {
    HeadlessScreen screen;
    screen.set_time_limit(1100.0);
    sample_play_screen::draw(9);
    const std::vector<CellRecord> before = cells();
    time_over_screen();
    const std::vector<CellRecord> after = cells();
    for (int row = 1; row <= 30; ++row) {
        for (int column = 1; column <= 40; ++column) {
            const std::size_t i = static_cast<std::size_t>((row - 1) * 40 + column - 1);
            if (in_panel(row, column)) {
                // Panel cells: white on the stage's background.
                EXPECT_EQ(after[i].colours, 9 * 256 + 15) << row << "," << column;
            } else {
                EXPECT_EQ(after[i], before[i]) << row << "," << column;
            }
        }
    }
}

TEST(TimeOverScreen, HoldsThreeSecondsAndKeepsTheKeysTypedMeanwhile) {
    HeadlessScreen screen;
    screen.set_time_limit(1100.0);
    sample_play_screen::draw(9);
    // Both keys arrive inside the pause, the second a tenth of a second before its end. Neither
    // may shorten it, and both must be readable afterwards in the order typed.
    screen.type(1000.5, " ");
    screen.type(1002.9, "\x1b");
    time_over_screen();
    EXPECT_DOUBLE_EQ(screen.time(), 1003.0);
    EXPECT_EQ(read_key(), " ");
    EXPECT_EQ(read_key(), "\x1b");
    EXPECT_EQ(read_key(), "");
}
