/*
 * Runs quit_confirmation on a headless screen whose clock stands at 1000 seconds when a test
 * begins. The call does not return until it has read an answer, so each test queues its keys with
 * their arrival times first, then calls it, and afterwards looks at the flag, the cells, the clock
 * and the keys still waiting. Two tests compare the field before and after the box; the others
 * measure which keys end the wait and how many passes that takes.
 */
#include "screens/quit_confirm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/play_field.h"
#include "screen/screen.h"
#include "tests/golden.h"
#include "tests/sample_play_screen.h"
#include "tests/support/headless.h"

namespace {

// A pass of the box: its key wait is a frame's.
constexpr double frame = field::frame_wait_ms / 1000.0;

}  // namespace

TEST(QuitConfirmation, DrawsTheBoxOverTheFieldAndPutsTheFieldBack) {
    HeadlessScreen screen;
    screen.set_time_limit(1100.0);
    sample_play_screen::draw(1);
    const std::string before = screen_dump(screen);
    std::string while_up;
    screen.on_pause = [&](HeadlessScreen& s) {
        // The hook may run at many pauses. The first dump is kept, and it is taken with the box up
        // because the answer does not come until half a second in.
        if (while_up.empty()) while_up = screen_dump(s);
    };
    screen.type(1000.5, "n");
    GameState state = sample_play_screen::state(1);
    // Starts as the opposite of the expected result, so a call that left the flag alone would
    // fail.
    std::int32_t escape_flag = yes;
    quit_confirmation(state, escape_flag);
    EXPECT_EQ(escape_flag, no);
    expect_golden_text(while_up, "quit_box_up");
    expect_golden_screen(screen, "quit_box_restored");
    EXPECT_EQ(screen_dump(screen), before);
}

TEST(QuitConfirmation, RestoredFieldReadsBackAsBefore) {
    HeadlessScreen screen;
    screen.set_time_limit(1100.0);
    sample_play_screen::draw(9);
    std::vector<int> codes, colours;
    // Three rows of 13 columns, 39 cells. The loop after the call walks them in the same order, so
    // i pairs each cell with its own record.
    for (int row = 14; row <= 16; ++row) {
        for (int column = 14; column <= 26; ++column) {
            codes.push_back(read_cell(row, column));
            colours.push_back(read_cell_colours(row, column));
        }
    }
    screen.type(1000.0, "\x1b");
    GameState state = sample_play_screen::state(9);
    std::int32_t escape_flag = yes;
    quit_confirmation(state, escape_flag);
    std::size_t i = 0;
    for (int row = 14; row <= 16; ++row) {
        for (int column = 14; column <= 26; ++column, ++i) {
            EXPECT_EQ(read_cell(row, column), codes[i]) << row << "," << column;
            EXPECT_EQ(read_cell_colours(row, column), colours[i]) << row << "," << column;
        }
    }
    // The background of the drawing state is the stage's still.
    move_cursor(30, 1);
    print_text("x", false);
    // Colours read back as background * 256 + foreground, so the shift leaves the background.
    EXPECT_EQ(read_cell_colours(30, 1) >> 8, 9);
}

struct AnswerCase {
    const char* name;
    std::vector<std::string> keys;  // all waiting when the box comes up
    std::int32_t escape_flag;
    int passes;  // keys read until the answer, one a pass of a frame's length
};

class QuitAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(QuitAnswer, EndsOnYNOrEscapeOnly) {
    const AnswerCase& c = GetParam();
    HeadlessScreen screen;
    screen.set_time_limit(1100.0);
    for (const std::string& key : c.keys) screen.type(1000.0, key);
    GameState state;
    // The value on entry is not looked at.
    std::int32_t escape_flag = c.escape_flag == yes ? no : yes;
    quit_confirmation(state, escape_flag);
    EXPECT_EQ(escape_flag, c.escape_flag);
    // The pass that reads the answer still makes its pause: others_then_y ends six frames after
    // 1000, not five.
    EXPECT_NEAR(screen.time(), 1000.0 + frame * c.passes, 0.001);
    std::size_t left = 0;
    while (!read_key().empty()) ++left;
    // Keys behind the answer must stay in the buffer: first_answer_counts queues two, reads one
    // and leaves one.
    EXPECT_EQ(left, c.keys.size() - static_cast<std::size_t>(c.passes));
}

INSTANTIATE_TEST_SUITE_P(
    Quit, QuitAnswer,
    testing::Values(AnswerCase{"upper_y", {"Y"}, yes, 1}, AnswerCase{"lower_y", {"y"}, yes, 1},
                    AnswerCase{"upper_n", {"N"}, no, 1}, AnswerCase{"lower_n", {"n"}, no, 1},
                    AnswerCase{"escape", {"\x1b"}, no, 1},
                    AnswerCase{"others_then_y", {" ", "\xff\x48", "\xff\x6b", "a", "\r", "y"}, yes, 6},
                    AnswerCase{"others_then_escape", {"q", "\xff\x50", "\x1b"}, no, 3},
                    AnswerCase{"first_answer_counts", {"n", "y"}, no, 1}, AnswerCase{"y_then_n", {"Y", "N"}, yes, 1}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST(QuitConfirmation, WaitsWhileNoKeyComes) {
    HeadlessScreen screen;
    screen.set_time_limit(1100.0);
    // Between two passes, whatever a frame's length.
    const double typed_at = 1030.005;
    screen.type(typed_at, "Y");
    GameState state;
    std::int32_t escape_flag = no;
    quit_confirmation(state, escape_flag);
    EXPECT_EQ(escape_flag, yes);
    // Read at the first pass after it came, then that pass's pause.
    EXPECT_GT(screen.time(), typed_at + frame);
    // The key waits less than a frame to be read and one frame's pause follows, so the end lies
    // between one and two frames after it came.
    EXPECT_LT(screen.time(), typed_at + 2 * frame);
}
