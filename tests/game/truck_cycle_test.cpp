/*
 * Drives the truck frame by frame through its states: new, driving in, waiting, loaded pause,
 * driving off, and new again. Nothing in truck_cycle ends the wait in these tests, so they play
 * the part of the delivery and set the loaded state themselves. Scripted random numbers fix where
 * a truck halts, which makes the frame counts exact. The score, the next letter and the cleared
 * flag change in the frame in which the truck leaves, and the Departure cases check that frame
 * alone.
 */
#include "game/truck_cycle.h"

#include <gtest/gtest.h>

#include "screen/screen.h"
#include "tests/case_name.h"
#include "tests/play_helpers.h"
#include "tests/support/headless.h"

using namespace play;

namespace {

constexpr int cab = 219;

// Runs the truck cycle until its state leaves `state`; gives the frames.
int frames_in(Game& game, int state) {
    // The cap turns a truck that never leaves its state into a wrong count of 1000 instead of an
    // endless loop. If the truck is not in the state to begin with, the result is 0.
    int frames = 0;
    while (game.play.truck.state == state && frames < 1000) {
        truck_cycle(game);
        ++frames;
    }
    return frames;
}

struct StopCase {
    double number;
    int stop_mark;
};
class TruckStop : public testing::TestWithParam<StopCase> {};

TEST_P(TruckStop, NewTruckStartsLeftOfTheScreen) {
    HeadlessScreen screen;
    screen.script_random({GetParam().number});
    Game game;
    // Values left by an earlier truck, so that the checks below show the column, stop mark, pause
    // counter and load being set anew.
    game.play.truck = {truck_states::new_truck, 41, 0, 4, 'C', 1};
    truck_cycle(game);
    const TruckState& t = game.play.truck;
    EXPECT_EQ(t.state, truck_states::driving_in);
    EXPECT_EQ(t.column, -3);
    EXPECT_EQ(t.stop_mark, GetParam().stop_mark);
    EXPECT_EQ(t.pause_counter, 0);
    EXPECT_EQ(t.load, 32);
    // With the truck at column -3 its cab is at column 0, so no part of it shows yet.
    for (int column = 1; column <= 40; ++column) EXPECT_EQ(read_cell(25, column), 32) << column;
}

INSTANTIATE_TEST_SUITE_P(Numbers, TruckStop,
                         testing::Values(StopCase{0.0, 3}, StopCase{0.034, 4}, StopCase{0.5, 18}, StopCase{0.9999, 32}),
                         [](const testing::TestParamInfo<StopCase>& info) {
                             return "stop_mark_" + std::to_string(info.param.stop_mark);
                         });

// One whole cycle: drive in, wait, the loaded pause, drive off, scoring.
class TruckTiming : public testing::TestWithParam<int> {};

TEST_P(TruckTiming, DrivesInPausesAndDrivesOff) {
    const int stop_mark = GetParam();
    // The truck halts one column past its stop mark.
    const int halt = stop_mark + 1;
    HeadlessScreen screen;
    screen.script_random({stop_number(stop_mark)});
    Game game;
    game.state.next_letter = 'A';
    game.state.letter_count = 3;

    EXPECT_EQ(frames_in(game, truck_states::new_truck), 1);
    // One column a frame from -3 to the halt: a stop mark of 3 takes 7 frames to reach column 4.
    EXPECT_EQ(frames_in(game, truck_states::driving_in), stop_mark + 4);
    EXPECT_EQ(game.play.truck.column, halt);

    // The truck does not leave by itself; without a delivery it stays at its halt.
    for (int i = 0; i < 50; ++i) truck_cycle(game);
    EXPECT_EQ(game.play.truck.state, truck_states::waiting);
    EXPECT_EQ(game.play.truck.column, halt);

    // What the delivery does before the truck cycle of its frame.
    game.play.truck.state = truck_states::loaded_pause;
    game.play.truck.load = 'A';
    game.play.truck.load_side = 1;
    EXPECT_EQ(frames_in(game, truck_states::loaded_pause), 5);
    EXPECT_EQ(game.play.truck.column, halt);
    // Loading earns nothing yet; the points come when the truck has gone.
    EXPECT_EQ(game.state.score, 0);

    // The last of these frames takes the truck past column 40. From a halt at 4 that is 41 - 4 =
    // 37 frames.
    EXPECT_EQ(frames_in(game, truck_states::driving_off), 41 - halt);
    EXPECT_EQ(game.state.score, 10);
    EXPECT_EQ(game.state.next_letter, 'B');
    EXPECT_EQ(game.state.stage_cleared, no);
}

INSTANTIATE_TEST_SUITE_P(FirstToLastHalt, TruckTiming, testing::Values(3, 17, 32),
                         [](const testing::TestParamInfo<int>& info) {
                             return "stop_mark_" + std::to_string(info.param);
                         });

// The truck on the screen follows its column through a whole cycle, its
// load in the bed cell of its side, clipped to columns 1 to 37.
TEST(TruckCycle, TheFigureIsDrawnInEveryState) {
    HeadlessScreen screen;
    screen.script_random({stop_number(10)});
    Game game;
    game.state.next_letter = 'A';
    game.state.letter_count = 3;
    for (int frame = 0; frame < 100; ++frame) {
        // The truck halts at column 11 after 15 frames, so by now it has been drawn waiting for a
        // while. Loaded in frame 31, it pauses for 5 frames and needs 30 more to leave, well
        // within the 100.
        if (game.play.truck.state == truck_states::waiting && frame > 30) {
            game.play.truck = {truck_states::loaded_pause, game.play.truck.column, 10, 0, 'A', 1};
        }
        truck_cycle(game);
        const TruckState& t = game.play.truck;
        if (t.state == truck_states::new_truck) break;  // gone, scored
        for (int column = 1; column <= 37; ++column) {
            // The truck's own column is expected blank: while it moves right, that cell held the
            // first bed cell one frame earlier and has to be cleared.
            int expected = 32;
            if (column == t.column + 3) expected = cab;
            if (column == t.column + 1) expected = t.load == 'A' ? 'A' : '_';
            if (column == t.column + 2) expected = '_';
            ASSERT_EQ(read_cell(25, column), expected) << "frame " << frame << " column " << column;
        }
    }
    EXPECT_EQ(game.state.score, 10);
    for (int column = 1; column <= 37; ++column) {
        EXPECT_EQ(read_cell(25, column), 32);
        EXPECT_EQ(read_cell(26, column), 32);
    }
}

struct ScoreCase {
    const char* name;
    int score, high_score, next_letter, letter_count;
    // Set before the departure to show that the flag is assigned each time, not just raised: a yes
    // must become no again while letters remain.
    std::int32_t cleared_before;
    int new_score, new_high_score;
    std::int32_t cleared_after;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }
class Departure : public testing::TestWithParam<ScoreCase> {};

TEST_P(Departure, ScoresTheLetter) {
    const ScoreCase& c = GetParam();
    HeadlessScreen screen;
    Game game;
    game.state.score = c.score;
    game.state.high_score = c.high_score;
    game.state.next_letter = c.next_letter;
    game.state.letter_count = c.letter_count;
    game.state.stage_cleared = c.cleared_before;
    // One frame short of leaving, so the single call below moves the truck past column 40 and
    // scores.
    game.play.truck = {truck_states::driving_off, 40, 20, 5, c.next_letter, 0};

    truck_cycle(game);

    EXPECT_EQ(game.play.truck.state, truck_states::new_truck);
    EXPECT_EQ(game.state.score, c.new_score);
    EXPECT_EQ(game.state.high_score, c.new_high_score);
    // The letter moves on even after the last one, so 'Z' is followed by code 91.
    EXPECT_EQ(game.state.next_letter, c.next_letter + 1);
    EXPECT_EQ(game.state.stage_cleared, c.cleared_after);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Departure, testing::Values(
    //         name                score high next letters before  score high  after
    ScoreCase{"first_letter",        0,  500, 'A', 3,  no,          10,  500, no},
    ScoreCase{"high_score_follows",  90,  95, 'B', 3,  no,         100,  100, no},
    ScoreCase{"equal_is_no_new_best",85,  95, 'B', 3,  no,          95,   95, no},
    ScoreCase{"last_letter_clears", 20,   20, 'C', 3,  no,          30,   30, yes},
    ScoreCase{"z_clears_26",        250,   0, 'Z', 26, no,         260,  260, yes},
    ScoreCase{"flag_is_assigned",   0,     0, 'A', 3,  yes,         10,   10, no}
), [](const testing::TestParamInfo<ScoreCase>& info) { return std::string(info.param.name); });
// clang-format on

// Not the last column: the truck is still on its way.
TEST(TruckCycle, NoScoreBeforeColumnFortyIsPassed) {
    HeadlessScreen screen;
    Game game;
    game.state.next_letter = 'C';
    game.state.letter_count = 3;
    // C is the last of three letters, so leaving a column too early would show in the flag as well
    // as in the score.
    game.play.truck = {truck_states::driving_off, 39, 20, 5, 'C', 0};
    truck_cycle(game);
    EXPECT_EQ(game.play.truck.column, 40);
    EXPECT_EQ(game.play.truck.state, truck_states::driving_off);
    EXPECT_EQ(game.state.score, 0);
    EXPECT_EQ(game.state.stage_cleared, no);
}

// Every truck draws its own stop.
TEST(TruckCycle, EachTruckHaltsWhereItsOwnNumberSays) {
    HeadlessScreen screen;
    screen.script_random({stop_number(3), stop_number(32)});
    Game game;
    game.state.next_letter = 'A';
    game.state.letter_count = 3;
    frames_in(game, truck_states::new_truck);
    frames_in(game, truck_states::driving_in);
    EXPECT_EQ(game.play.truck.column, 4);
    game.play.truck.state = truck_states::loaded_pause;
    game.play.truck.load = 'A';
    frames_in(game, truck_states::loaded_pause);
    frames_in(game, truck_states::driving_off);
    // This frame draws the second scripted number, which sends the next truck to 32 + 1 = 33.
    frames_in(game, truck_states::new_truck);
    frames_in(game, truck_states::driving_in);
    EXPECT_EQ(game.play.truck.column, 33);
    EXPECT_EQ(read_cell(25, 36), cab);
}

}  // namespace
