/*
 * Runs title_screen on a headless screen and checks the picture it leaves, the colours left set
 * for later printing and the keys that end its wait. The keys must be queued before run_title,
 * since title_screen does not return until it has read a space or Escape. The clock then tells how
 * many passes the wait took, and reading the buffer empty tells which keys it left.
 */
#include "screens/title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state.h"
#include "screen/key_buffer.h"
#include "screen/screen.h"
#include "tests/golden.h"
#include "tests/support/headless.h"

namespace {

std::int32_t run_title(HeadlessScreen& screen, const GameState& state) {
    screen.set_time_limit(screen.time() + 60.0);
    // Neither yes nor no, so a result of either kind must have been written by title_screen.
    std::int32_t quit_request = 12345;
    title_screen(state, quit_request);
    return quit_request;
}

}  // namespace

TEST(TitleScreen, DrawsScoresBannerPromptAndCredit) {
    HeadlessScreen screen;
    GameState state;
    state.score = 1230;
    state.high_score = 45670;
    // Leftovers of a play screen in other colours must all be wiped.
    set_colours(0, 3);
    move_cursor(20, 5);
    print_text("LEFTOVER", false);
    // Already waiting when the title comes up, so the wait ends at its first pass and the picture
    // is left to be compared.
    screen.type(1000.0, " ");
    EXPECT_EQ(run_title(screen, state), no);
    expect_golden_screen(screen, "title_screen");
}

TEST(TitleScreen, EachBannerLetterIsDrawnWithItsOwnCapitalInItsColumns) {
    HeadlessScreen screen;
    screen.type(1000.0, " ");
    run_title(screen, GameState{});
    const std::string word = "ZARNO";
    for (int row = 9; row <= 13; ++row) {
        for (int column = 1; column <= 40; ++column) {
            const int code = read_cell(row, column);
            // Letters are five columns wide and start every seven, at 4, 11, 18, 25 and 32. Column
            // 12 gives (12 - 4) / 7 = 1, the A; column 9 has remainder 5 and falls in a gap, so
            // -1. Column 39 would start a sixth letter, which the test for 5 below turns away.
            const int letter = column >= 4 && (column - 4) % 7 < 5 ? (column - 4) / 7 : -1;
            if (letter < 0 || letter >= 5) {
                EXPECT_EQ(code, 32) << "row " << row << " column " << column;
            } else {
                EXPECT_TRUE(code == 32 || code == word[static_cast<std::size_t>(letter)])
                    << "row " << row << " column " << column << " code " << code;
            }
        }
    }
    // Every letter is visible on each of its five rows.
    for (int letter = 0; letter < 5; ++letter) {
        // The loop above accepts blanks anywhere, so an empty banner would pass it; this one
        // demands at least one drawn cell for each letter and row.
        for (int row = 9; row <= 13; ++row) {
            int seen = 0;
            for (int column = 4 + 7 * letter; column < 9 + 7 * letter; ++column) seen += read_cell(row, column) != 32;
            EXPECT_GT(seen, 0) << word[static_cast<std::size_t>(letter)] << " row " << row;
        }
    }
}

TEST(TitleScreen, LeavesTheDrawingColoursForTheInstructions) {
    HeadlessScreen screen;
    screen.type(1000.0, " ");
    run_title(screen, GameState{});
    // The next print lands in the current colours: light blue under white.
    move_cursor(30, 1);
    print_text("x", false);
    EXPECT_EQ(read_cell_colours(30, 1), 9 * 256 + 15);
}

struct TitleKeysCase {
    const char* name;
    std::vector<std::string> keys;
    std::int32_t quit_request;
    std::size_t keys_read;  // how many of the keys the wait took
};

class TitleKeys : public testing::TestWithParam<TitleKeysCase> {};

TEST_P(TitleKeys, OnlySpaceOrEscapeEndsTheWait) {
    const TitleKeysCase& c = GetParam();
    HeadlessScreen screen;
    for (const std::string& key : c.keys) screen.type(1000.0, key);
    EXPECT_EQ(run_title(screen, GameState{}), c.quit_request);
    // One key read per pass of 10 ms; the wait returns after the ending key's pause.
    EXPECT_NEAR(screen.time(), 1000.0 + 0.01 * static_cast<double>(c.keys_read), 0.001);
    std::size_t left = 0;
    while (!read_key().empty()) ++left;
    // An ending key must not take the ones behind it: escape_then_space_left_waiting leaves its
    // space in the buffer.
    EXPECT_EQ(left, c.keys.size() - c.keys_read);
}

INSTANTIATE_TEST_SUITE_P(Title, TitleKeys,
                         testing::Values(TitleKeysCase{"space", {" "}, no, 1},
                                         TitleKeysCase{"escape", {"\x1b"}, yes, 1},
                                         TitleKeysCase{"others_then_space", {"a", "\r", "\xff\x48", "Y", " "}, no, 5},
                                         TitleKeysCase{"others_then_escape", {"n", "\xff\x50", "\x1b"}, yes, 3},
                                         TitleKeysCase{"close_request_ignored", {"\xff\x6b", " "}, no, 2},
                                         TitleKeysCase{"escape_then_space_left_waiting", {"\x1b", " "}, yes, 1},
                                         TitleKeysCase{"space_then_escape_left_waiting", {" ", "\x1b"}, no, 1}),
                         [](const testing::TestParamInfo<TitleKeysCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(TitleScreen, EveryOtherKeyIsReadAndThrownAway) {
    HeadlessScreen screen;
    std::vector<std::string> keys;
    for (int code = 0; code < 256; ++code) {
        // The two ending keys are left out. The count-and-character constructor gives code 0 a
        // string of length one, where a C string would come out empty and mean no key.
        if (code != 27 && code != 32) keys.push_back(std::string(1, static_cast<char>(code)));
    }
    for (int scancode : {72, 75, 77, 80, 107, 59, 28}) keys.push_back(extended_key(scancode));
    // One key every 20 ms, so that each is read before the next comes.
    double at = 1000.0;
    // 254 single codes and 7 extended keys at 20 ms apiece take 5.22 seconds, well within the 60
    // that run_title allows.
    for (const std::string& key : keys) {
        screen.type(at, key);
        at += 0.02;
    }
    screen.type(at, "\x1b");
    EXPECT_EQ(run_title(screen, GameState{}), yes);
    EXPECT_GT(screen.time(), at);
    // Up to 10 ms until the next pass reads Escape and 10 ms for that pass's pause, with 10 ms to
    // spare.
    EXPECT_LT(screen.time(), at + 0.03);
    EXPECT_EQ(read_key(), "");
}
