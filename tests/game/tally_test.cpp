/*
 * Runs the end-of-stage tally on a headless screen and checks how it turns remaining seconds into
 * points. A hook that fires at each pause records the clock, the points row and the game record,
 * so every intermediate step can be checked as well as the final totals. Two tests compare that
 * record with golden texts, others compute the expected numbers, and the last one looks at the
 * keyboard queue instead.
 */
#include "game/tally.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "screen/screen.h"
#include "tests/case_name.h"
#include "tests/golden.h"
#include "tests/sample_play_screen.h"
#include "tests/support/headless.h"

namespace {

// What the screen and the record show at one pause of the tally.
struct TallyPause {
    // Clock reading when the pause begins; a pause's length comes only from the reading that
    // follows it.
    double at;
    std::string row_17;
    std::int32_t time_limit, score, high_score;
};

struct TallyRun {
    std::vector<TallyPause> pauses;
    // Clock after the tally has returned, which closes the last pause.
    double end;
    std::string first_pause_dump;
};

TallyRun run_tally(GameState& state, int background = 9) {
    HeadlessScreen screen;
    screen.set_time_limit(1100.0);
    sample_play_screen::draw(background);
    set_foreground(7);  // whatever the last figure left
    TallyRun run;
    // The hook holds references to the caller's state and to the local run, so each entry copies
    // the values as they stand at that moment. It must be set before the tally starts, or the
    // opening pause is missed.
    screen.on_pause = [&](HeadlessScreen& s) {
        if (run.pauses.empty()) run.first_pause_dump = screen_dump(s);
        const std::string row = s.text_rows(17, 17);
        // The row text ends in a line break, which is cut off here.
        run.pauses.push_back(
            {s.time(), row.substr(0, row.size() - 1), state.time_limit, state.score, state.high_score});
    };
    stage_clear_tally(state);
    run.end = screen.time();
    return run;
}

// One line per pause: how long it lasts and what it shows.
std::string describe(const TallyRun& run) {
    std::string out;
    for (std::size_t i = 0; i < run.pauses.size(); ++i) {
        const TallyPause& p = run.pauses[i];
        // The last pause has no successor, so it is measured up to the end of the run.
        const double next = i + 1 < run.pauses.size() ? run.pauses[i + 1].at : run.end;
        char line[160];
        std::snprintf(line, sizeof line, "%4.0f ms |%s| time %3d score %5d hi %5d\n", (next - p.at) * 1000.0,
                      p.row_17.c_str(), p.time_limit, p.score, p.high_score);
        out += line;
    }
    return out;
}

}  // namespace

TEST(StageClearTally, StepsOfTimeLimit123) {
    GameState state;
    state.time_limit = 123;
    state.score = 500;
    state.high_score = 1000;  // passed during the hundreds, then dragged along
    state.stage_cleared = yes;
    const TallyRun run = run_tally(state);
    expect_golden_text(describe(run), "tally_steps_123");
    EXPECT_EQ(state.time_limit, 0);
    EXPECT_EQ(state.score, 1730);
    EXPECT_EQ(state.high_score, 1730);
}

TEST(StageClearTally, DrawsBothBoxesOverThePlayScreen) {
    GameState state;
    state.time_limit = 70;
    state.stage_cleared = yes;
    const TallyRun run = run_tally(state, 1);
    expect_golden_text(run.first_pause_dump, "tally_boxes");
}

struct TallyCase {
    std::int32_t time_limit;
    std::string first_field;  // the points field before any step
    // Hundreds, tens and units are counted down separately, so this is the digit sum of the time
    // limit: 123 gives 1 + 2 + 3 = 6, and 999 gives 27.
    int steps;
};

class TallyCount : public testing::TestWithParam<TallyCase> {};

TEST_P(TallyCount, TurnsEverySecondIntoTenPoints) {
    const TallyCase& c = GetParam();
    GameState state;
    state.time_limit = c.time_limit;
    state.score = 40;
    state.high_score = 99999;
    const TallyRun run = run_tally(state);
    EXPECT_EQ(state.time_limit, 0);
    EXPECT_EQ(state.score, 40 + 10 * c.time_limit);
    EXPECT_EQ(state.high_score, 99999);  // not passed: left alone
    // The two extra pauses are the opening one, before any step, and the closing one, after the
    // last.
    ASSERT_EQ(run.pauses.size(), static_cast<std::size_t>(c.steps + 2));
    // The label with its blanks takes 13 characters, the right-aligned number 4 and the trailing
    // blank 1, which makes the 18 compared.
    EXPECT_EQ(run.pauses.front().row_17.substr(12, 18), " Time x 10 = " + c.first_field + " ");
    EXPECT_EQ(run.pauses.back().row_17.substr(12, 18), " Time x 10 =    0 ");
    // 500 ms, 100 ms a step, 1000 ms.
    EXPECT_NEAR(run.end - run.pauses.front().at, 1.5 + 0.1 * c.steps, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Tally, TallyCount,
                         testing::Values(TallyCase{0, "   0", 0}, TallyCase{7, "  70", 7}, TallyCase{70, " 700", 7},
                                         TallyCase{100, "1000", 1}, TallyCase{123, "1230", 6},
                                         TallyCase{999, "9990", 27}),
                         [](const testing::TestParamInfo<TallyCase>& info) {
                             return std::to_string(info.param.time_limit) + "_seconds_left";
                         });

TEST(StageClearTally, HighScoreFollowsTheScoreStepByStep) {
    GameState state;
    state.time_limit = 999;
    state.score = 3000;
    state.high_score = 9000;
    const TallyRun run = run_tally(state);
    bool passed = false;
    for (const TallyPause& p : run.pauses) {
        EXPECT_EQ(p.high_score, std::max(p.score, 9000)) << "score " << p.score;
        // Steps of 1000 points lead from 3000 to exactly 9000 after six hundreds, which does not
        // count as passed; the seventh gives 10000. Without this flag the loop could succeed on a
        // run that never beat the old best.
        passed = passed || p.score > 9000;
    }
    EXPECT_TRUE(passed);
    EXPECT_EQ(state.high_score, 3000 + 9990);
}

// Builds its own screen rather than using the helper, because the keys have to be read back while
// that screen still exists. Both must come out afterwards, in the order typed.
TEST(StageClearTally, ReadsNoKeys) {
    GameState state;
    state.time_limit = 12;
    HeadlessScreen screen;
    screen.type(1000.0, "a");
    screen.type(1000.7, "\x1b");
    stage_clear_tally(state);
    EXPECT_EQ(read_key(), "a");
    EXPECT_EQ(read_key(), "\x1b");
}
