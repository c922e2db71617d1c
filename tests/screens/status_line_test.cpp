/*
 * Checks the status line of the play screen: score and high score in row 2, time, bonus notice and
 * stage in row 29. The tests build a GameState with playing(), mostly lay dots under both rows,
 * call status_line() and read the cells back, so that a cell written by mistake shows as a missing
 * dot. The colour of the time digits is kept in the state between calls, which is why the flashing
 * tests call it several times with the same object.
 */
#include "screens/status_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen.h"
#include "screens/layout.h"
#include "tests/support/headless.h"

namespace {

constexpr int stage_background = 6;

GameState playing(int score, int high_score, int time_limit, int stage) {
    GameState s;
    s.score = score;
    s.high_score = high_score;
    s.time_limit = time_limit;
    s.stage_number = stage;
    s.seconds_per_delivery = 10;
    s.background_colour = stage_background;
    s.time_colour = stage_background;  // as the backdrop leaves it
    return s;
}

// The play screen's rows 2 and 29 filled with dots in colour 3, so that
// every cell the status line writes shows.
void dotted_rows() {
    set_colours(3, stage_background);
    for (int row : {2, 29}) {
        move_cursor(row, 1);
        print_text(repeat('.', 40), false);
    }
}

std::string row_text(const HeadlessScreen& screen, int row) {
    std::string line = screen.text_rows(row, row);
    // text_rows ends a row with a line break, which would spoil the comparisons with 40 column
    // strings.
    line.pop_back();
    return line;
}

int foreground_at(int row, int column) { return read_cell_colours(row, column) % 256; }

}  // namespace

TEST(StatusLine, ZeroFilledFields) {
    struct Case {
        int score, high_score, time_limit, stage;
        std::string row_2, row_29;
    };
    // Fields have a fixed width, and a score with more than eight digits keeps its last eight:
    // 123456789 shows as 23456789. The eight blanks after the time are the wiped place of the
    // bonus notice.
    const std::vector<Case> cases = {
        {0, 0, 70, 1, ".Score  00000000.... Hi-Score  00000000.", ".Time 070        ..............Stage 01."},
        {4210, 98765, 300, 9, ".Score  00004210.... Hi-Score  00098765.", ".Time 300        ..............Stage 09."},
        {123456789, 999999999, 999, 99, ".Score  23456789.... Hi-Score  99999999.",
         ".Time 999        ..............Stage 99."},
        {50, 50, 7, 12, ".Score  00000050.... Hi-Score  00000050.", ".Time 007        ..............Stage 12."},
        {0, 0, 0, 3, ".Score  00000000.... Hi-Score  00000000.", ".Time 000        ..............Stage 03."},
    };
    for (const Case& c : cases) {
        HeadlessScreen screen;
        dotted_rows();
        GameState s = playing(c.score, c.high_score, c.time_limit, c.stage);
        status_line(s, false);
        EXPECT_EQ(row_text(screen, 2), c.row_2);
        EXPECT_EQ(row_text(screen, 29), c.row_29);
    }
}

TEST(StatusLine, WritesOnlyItsOwnColumnsInWhiteOnTheStageColour) {
    HeadlessScreen screen;
    dotted_rows();
    // playing() sets 10 seconds per delivery, so the notice is " +10 sec" without a full stop. The
    // loop below can therefore take any '.' for an untouched cell.
    GameState s = playing(1, 2, 30, 4);
    status_line(s, true);
    for (int column : {1, 17, 18, 19, 20, 40}) {
        EXPECT_EQ(read_cell(2, column), '.') << column;
        EXPECT_EQ(foreground_at(2, column), 3) << column;
    }
    for (int column = 18; column <= 31; ++column) EXPECT_EQ(read_cell(29, column), '.') << column;
    for (int column : {1, 40}) EXPECT_EQ(read_cell(29, column), '.') << column;
    for (int row : {2, 29})
        for (int column = 1; column <= 40; ++column) {
            EXPECT_EQ(read_cell_colours(row, column) / 256, stage_background);
            if (read_cell(row, column) != '.') {
                EXPECT_EQ(foreground_at(row, column), 15) << row << "," << column;
            }
        }
    // Nothing above, between or below.
    for (int row : {1, 3, 28, 30}) EXPECT_EQ(row_text(screen, row), std::string(40, ' '));
    // The drawing colour is white afterwards.
    print_text("x", false);
    // The stage number ends in column 39, so the cursor is left at column 40 and the x replaces
    // the last dot there, which had colour 3.
    EXPECT_EQ(foreground_at(29, 40), 15);
}

TEST(StatusLine, BonusNoticeAndItsWipe) {
    struct Case {
        int seconds;
        std::string columns_10_to_17;
    };
    // The notice has eight cells, columns 10 to 17. " +5 sec." fits exactly; with 10 the text
    // would need nine and loses its full stop, so the dot in column 18 survives.
    const std::vector<Case> cases = {{5, " +5 sec."}, {9, " +9 sec."}, {10, " +10 sec"}};
    for (const Case& c : cases) {
        HeadlessScreen screen;
        dotted_rows();
        GameState s = playing(0, 0, 50, 2);
        s.seconds_per_delivery = c.seconds;
        status_line(s, true);
        // String positions count from 0, so position 9 is column 10.
        EXPECT_EQ(row_text(screen, 29).substr(9, 8), c.columns_10_to_17) << c.seconds;
        status_line(s, false);
        EXPECT_EQ(row_text(screen, 29).substr(9, 8), std::string(8, ' ')) << c.seconds;
        EXPECT_EQ(read_cell(29, 18), '.');
    }
}

// The time digits' colour on consecutive calls, starting from the colour the
// backdrop leaves (the background): in the last nine seconds they swap
// between white and the background, so they flash; otherwise steady white.
TEST(StatusLine, TimeFlashesInTheLastNineSecondsOnly) {
    struct Case {
        int time_limit;
        int stage_cleared;
        std::vector<int> colours;
    };
    // Each call in the range 1 to 9 swaps the stored colour, so starting from the background the
    // first call gives white. 0 and 10 are just outside the range, and a cleared stage turns the
    // flashing off even at 9.
    const std::vector<Case> cases = {
        {9, no, {15, stage_background, 15, stage_background}},
        {1, no, {15, stage_background, 15}},
        {10, no, {15, 15, 15}},
        {300, no, {15, 15, 15}},
        {0, no, {15, 15, 15}},
        {9, yes, {15, 15, 15}},  // the tally counts the time down in steady white
    };
    for (const Case& c : cases) {
        HeadlessScreen screen;
        GameState s = playing(0, 0, c.time_limit, 1);
        s.stage_cleared = c.stage_cleared;
        for (std::size_t call = 0; call < c.colours.size(); ++call) {
            status_line(s, false);
            EXPECT_EQ(s.time_colour, c.colours[call]) << c.time_limit << " call " << call;
            for (int column = 7; column <= 9; ++column)
                EXPECT_EQ(foreground_at(29, column), c.colours[call]) << c.time_limit << " call " << call;
            EXPECT_EQ(foreground_at(29, 6), 15);  // "Time " stays white
        }
    }
}

TEST(StatusLine, FlashingPicksUpFromTheColourLeftBefore) {
    HeadlessScreen screen;
    GameState s = playing(0, 0, 12, 1);
    status_line(s, false);  // 12 s: white
    s.time_limit = 9;
    status_line(s, false);
    // White was stored at 12 seconds, so the first flash goes to the background, the reverse of a
    // start from the backdrop's colour.
    EXPECT_EQ(s.time_colour, stage_background);
    status_line(s, false);
    EXPECT_EQ(s.time_colour, 15);
}
