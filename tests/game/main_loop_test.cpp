// The order of the main loop and its frame on the headless screen: the key
// and escape flag, the quit confirmation, the bonus countdown, the clock
// tick, the key flush and the frame's wait, the stage loop and the exit.
//
// The frames are timed by the virtual clock: a frame with no keys lasts
// exactly its wait, field::frame_wait_ms, so the ticks fall at the start and
// a frame apart after it (0.00, 0.09, ... 0.99 s in with the 90 ms frame:
// twelve frames in the first second, and 1.08 s in the first of the next).
// The clock starts 5 ms after a whole second, so that no tick falls on one
// and the seconds are never in doubt. The figures below are worked out from
// the frame's length: a rule that changes it changes one test only, the one
// that says the frame is 90 ms.
#include "game/main_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/play_field.h"
#include "game/stage_setup.h"
#include "screen/scancodes.h"
#include "screen/screen.h"
#include "screens/title.h"
#include "tests/support/headless.h"
#include "tests/working_directory.h"

namespace {

constexpr double start = 1000.005;
constexpr int start_ms_past_second = 5;
// A frame of play without keys, in seconds.
constexpr double frame = field::frame_wait_ms / 1000.0;
// Frames from start until the clock's next whole second after `seconds`
// whole seconds, rounded up: the number of the frame that ticks first in
// that second.
constexpr int frames_into_second(int seconds) {
    const int ms = seconds * 1000 - start_ms_past_second;
    return (ms + field::frame_wait_ms - 1) / field::frame_wait_ms;
}
// The frames whose tick falls in the clock's first second.
constexpr int frames_per_second_at_start = frames_into_second(1);
// When, from start, the first frame of the clock's second this many seconds
// on ticks.
constexpr double first_tick_at_or_after(int seconds) { return frames_into_second(seconds) * frame; }

// Runs in a fresh working directory (the game keeps its high score there)
// on a headless screen that gives up after an hour of virtual time.
class MainLoop : public testing::Test {
protected:
    void SetUp() override { screen_.set_time_limit(start + 3600); }

    // A stage set up as the game does it, then given a time limit of our own.
    void start_stage(int time_limit) {
        stage_setup(game_);
        game_.state.time_limit = time_limit;
    }

    // Frames until the play loop would end, at most max_frames.
    int frames_until_end(int max_frames) {
        for (int frame = 1; frame <= max_frames; ++frame) {
            play_frame(game_);
            if (play_ends(game_.state)) return frame;
        }
        return 0;
    }

    TemporaryWorkingDirectory work_{"zarno_main_loop"};
    HeadlessScreen screen_{start};
    Game game_;
};

bool keys_waiting() { return !services().keys.empty(); }

}  // namespace

TEST_F(MainLoop, FirstFrameOfAStageCostsOneSecond) {
    start_stage(70);
    play_frame(game_);
    EXPECT_EQ(game_.state.time_limit, 69);
    // The rest of that second's frames cost nothing; the next second's first does.
    for (int frame = 2; frame <= frames_per_second_at_start; ++frame) {
        play_frame(game_);
        EXPECT_EQ(game_.state.time_limit, 69) << "frame " << frame << " at " << screen_.time();
    }
    play_frame(game_);
    EXPECT_EQ(game_.state.time_limit, 68);
}

TEST_F(MainLoop, LastClockSecondCarriesOverIntoTheNextStage) {
    start_stage(70);
    play_frame(game_);  // ticks at the start
    start_stage(70);
    play_frame(game_);  // ticks a frame later, the same second
    EXPECT_EQ(game_.state.time_limit, 70);
}

TEST_F(MainLoop, FrameEndsWithANinetyMillisecondWaitThatKeysDoNotCut) {
    start_stage(70);
    screen_.type(start + 0.03, "k");
    const int pauses = screen_.pauses();
    play_frame(game_);
    EXPECT_NEAR(screen_.time(), start + 0.09, 1e-9);
    EXPECT_EQ(screen_.pauses(), pauses + 1);
    // Typed during the wait, so not flushed: it is the next frame's key.
    EXPECT_EQ(read_key(), "k");
}

TEST_F(MainLoop, FrameFlushesTheKeysAfterItsFirst) {
    start_stage(70);
    screen_.type_text(start - 0.01, "abc");
    play_frame(game_);
    EXPECT_EQ(game_.key, "a");
    EXPECT_FALSE(keys_waiting());
}

TEST_F(MainLoop, EscapeBehindAnotherKeyIsFlushedUnseen) {
    start_stage(70);
    screen_.type(start - 0.01, "a");
    screen_.type(start - 0.005, "\x1b");
    play_frame(game_);
    EXPECT_EQ(game_.state.escape_flag, no);
    EXPECT_NEAR(screen_.time(), start + frame, 1e-9);  // no quit box waited for an answer
    EXPECT_FALSE(keys_waiting());
    play_frame(game_);
    EXPECT_EQ(game_.state.escape_flag, no);
    EXPECT_FALSE(play_ends(game_.state));
}

class FrameQuitAnswer : public MainLoop, public testing::WithParamInterface<const char*> {};

TEST_P(FrameQuitAnswer, EscapeOpensTheQuitBoxInItsFrameAndTheAnswerResumes) {
    start_stage(70);
    play_frame(game_);  // 69, ticked at the start
    ASSERT_EQ(game_.state.time_limit, 69);
    // Escape during the first frame's wait is the next frame's first key; the
    // answer comes ten seconds later.
    screen_.type(start + 0.05, "\x1b");
    screen_.type(start + 10.0, GetParam());
    screen_.type(start + 10.0, "\x1b");  // typed after the answer: flushed with the frame
    play_frame(game_);
    EXPECT_GE(screen_.time(), start + 10.0);  // the frame waited for the answer
    EXPECT_EQ(game_.state.escape_flag, no);
    EXPECT_FALSE(play_ends(game_.state));
    // The tick came after the box: ten seconds in it cost one second, in
    // this frame, and the next frame of that second costs nothing.
    EXPECT_EQ(game_.state.time_limit, 68);
    const double resumed = screen_.time();
    play_frame(game_);
    EXPECT_EQ(game_.state.time_limit, 68);
    EXPECT_EQ(game_.state.escape_flag, no);
    EXPECT_NEAR(screen_.time(), resumed + frame, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(MainLoop, FrameQuitAnswer, testing::Values("n", "N", "\x1b"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] == 27 ? "escape" : info.param);
                         });

// The quit box reads no held keys. A tap made while it is up counts in the
// first frame after it only if it is no older than a quarter second then,
// as any tap: here (with the 90 ms frame) the box reads N 10.08 s in and
// closes at 10.17 s, and the next frame asks for the keys at 10.26 s.
struct TapInBoxCase {
    const char* name;
    double tap_at;  // the right arrow, down for 10 ms
    int column;     // the hoist's column after the first frame after the box
};
class TapInQuitBox : public MainLoop, public testing::WithParamInterface<TapInBoxCase> {};

TEST_P(TapInQuitBox, ActsAfterTheBoxOnlyWhenRecent) {
    start_stage(70);
    play_frame(game_);
    ASSERT_EQ(game_.play.hoist.column, 5);
    screen_.type(start + 0.05, "\x1b");
    screen_.type(start + 10.0, "n");
    screen_.hold(start + GetParam().tap_at, 77, 0.01);
    play_frame(game_);
    ASSERT_EQ(game_.state.escape_flag, no);
    ASSERT_GT(screen_.time() - frame, start + GetParam().tap_at + 0.01);  // the box was up at the tap
    ASSERT_EQ(game_.play.hoist.column, 5);
    play_frame(game_);
    EXPECT_EQ(game_.play.hoist.column, GetParam().column);
    play_frame(game_);
    EXPECT_EQ(game_.play.hoist.column, GetParam().column);  // once only
}

INSTANTIATE_TEST_SUITE_P(MainLoop, TapInQuitBox,
                         testing::Values(TapInBoxCase{"with_the_answer", 10.05, 6},
                                         TapInBoxCase{"half_a_second_before", 9.5, 5},
                                         TapInBoxCase{"while_it_went_up", 0.5, 5}),
                         [](const testing::TestParamInfo<TapInBoxCase>& info) { return std::string(info.param.name); });

TEST_F(MainLoop, YesInTheQuitBoxEndsThePlayLoopWithoutTimeOver) {
    start_stage(70);
    screen_.type(start + 1.0, "\x1b");
    screen_.type(start + 2.0, "y");
    play_stage(game_);
    EXPECT_EQ(game_.state.escape_flag, yes);
    EXPECT_EQ(game_.state.time_over, no);
    EXPECT_EQ(game_.state.stage_cleared, no);
    EXPECT_LT(screen_.time(), start + 2.5);
}

TEST_F(MainLoop, TimeOverComesAtTheFirstTickAfterTheLimitReachedZero) {
    start_stage(1);
    play_frame(game_);  // the first frame's second takes the limit to 0
    EXPECT_EQ(game_.state.time_limit, 0);
    EXPECT_EQ(game_.state.time_over, no);
    // Zero stays on show for the rest of that second; the next second's
    // first tick ends the stage.
    EXPECT_EQ(frames_until_end(100), frames_per_second_at_start);
    EXPECT_EQ(game_.state.time_over, yes);
    EXPECT_EQ(game_.state.time_limit, 0);
    // Its wait ends a frame after the tick that ended it.
    EXPECT_NEAR(screen_.time(), start + frame * (frames_per_second_at_start + 1), 1e-6);
}

TEST_F(MainLoop, BonusNoticeLastsForSixStatusLines) {
    start_stage(70);
    // As a delivery in hoist control leaves them.
    game_.play.bonus_frames = 6;
    game_.play.bonus_notice = yes;
    for (int frame = 1; frame <= 6; ++frame) {
        play_frame(game_);
        EXPECT_NE(game_.play.bonus_notice, no) << "frame " << frame;
        EXPECT_EQ(game_.play.bonus_frames, 6 - frame);
    }
    play_frame(game_);
    EXPECT_EQ(game_.play.bonus_notice, no);
    EXPECT_EQ(game_.play.bonus_frames, 0);
}

TEST_F(MainLoop, StageNumberStopsAt99) {
    game_.state.stage_number = 97;
    stage_setup(game_);
    EXPECT_EQ(game_.state.stage_number, 98);
    stage_setup(game_);
    EXPECT_EQ(game_.state.stage_number, 99);
    stage_setup(game_);
    EXPECT_EQ(game_.state.stage_number, 99);
    EXPECT_EQ(game_.state.time_over, no);
    EXPECT_EQ(game_.state.stage_cleared, no);
}

TEST_F(MainLoop, GameStartsAtStageOneWithNoScoreAndEndsOnQuit) {
    game_.show_instructions = false;  // a later game of the run
    game_.state.score = 500;
    game_.state.high_score = 1000;
    game_.state.stage_number = 42;
    screen_.type(start + 1.0, "\x1b");
    screen_.type(start + 1.5, "y");
    play_game(game_);
    EXPECT_EQ(game_.state.stage_number, 1);
    EXPECT_EQ(game_.state.score, 0);
    EXPECT_EQ(game_.state.high_score, 1000);
    EXPECT_EQ(game_.state.time_over, no);
    // No time-over screen: the game ends right after the answer.
    EXPECT_LT(screen_.time(), start + 2.0);
}

TEST_F(MainLoop, GameEndsAfterTheTimeOverScreen) {
    game_.show_instructions = false;
    play_game(game_);
    EXPECT_EQ(game_.state.stage_number, 1);
    EXPECT_EQ(game_.state.time_over, yes);
    EXPECT_EQ(game_.state.time_limit, 0);
    // Stage 1 gives 70 seconds: the first tick at the start leaves 69, second
    // 69 brings 0 and the first tick of second 70 (frame 779, 70.02 s in,
    // with the 90 ms frame) ends the stage; its wait ends a frame later
    // (70.11 s in) and the time-over screen holds for three seconds more.
    EXPECT_NEAR(screen_.time(), start + first_tick_at_or_after(70) + frame + 3.0, 0.01);
}

TEST_F(MainLoop, EscapeOnTheTitleEndsWithCodeZeroAndNoKeysLeft) {
    screen_.type(start + 0.5, "\x1b");
    screen_.type_text(start + 0.5, "xyz");  // behind the Escape, flushed at the exit
    EXPECT_EQ(run_program(false), 0);
    EXPECT_FALSE(keys_waiting());
    EXPECT_LT(screen_.time(), start + 1.0);
}

TEST_F(MainLoop, RunOfTheProgramThroughOneGameBackToTheTitle) {
    screen_.type(start + 0.5, " ");     // title: play
    screen_.type(start + 1.0, "k");     // instructions: any key
    screen_.type(start + 3.0, "\x1b");  // play: the quit box
    screen_.type(start + 3.5, "Y");     // leave the game
    screen_.type(start + 5.0, "\x1b");  // title: leave the program
    EXPECT_EQ(run_program(false), 0);
    EXPECT_GT(screen_.time(), start + 5.0);
    EXPECT_LT(screen_.time(), start + 5.5);
    EXPECT_FALSE(keys_waiting());
}

// The page takes a new version of itself only between games: the loop tells
// it as the title comes up and as the title leaves for a game, never while
// one is played.
struct BetweenGamesHeard {
    bool on_title;
    double at;
};
std::vector<BetweenGamesHeard> between_games_heard;
void hear_between_games(bool on_title) { between_games_heard.push_back({on_title, clock_seconds()}); }

TEST_F(MainLoop, BetweenGamesIsHeardAsTheTitleComesAndGoes) {
    between_games_heard.clear();
    screen_.type(start + 0.5, " ");     // title: play
    screen_.type(start + 1.0, "k");     // instructions: any key
    screen_.type(start + 3.0, "\x1b");  // play: the quit box
    screen_.type(start + 3.5, "Y");     // leave the game
    screen_.type(start + 5.0, "\x1b");  // title: leave the program
    start_up(game_, false);
    EXPECT_EQ(main_loop(game_, hear_between_games), 0);
    ASSERT_EQ(between_games_heard.size(), 4U);
    // The first title from the start until its space; the game from then to
    // the Y; the second title from then until its Escape.
    const double told[] = {start, start + 0.5, start + 3.5, start + 5.0};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(between_games_heard[i].on_title, i % 2 == 0);
        EXPECT_GE(between_games_heard[i].at, told[i]);
        EXPECT_LT(between_games_heard[i].at, told[i] + 0.5);
    }
}

// The key that ends the title or the instructions screen belongs to that
// screen: a Down tapped to leave the instructions, or tapped on the title
// just before space, must not lower the hoist in stage 1's first frame; nor
// must a Down still held from then, until it is pressed again.
struct KeyBeforePlayCase {
    const char* name;
    bool instructions;        // the tap ends the instructions; else it comes on the title, before space
    double held_for;          // seconds the Down stays down
    double pressed_again_at;  // 0: not again; else seconds after the tap
    int row;                  // the hoist's row when the game has ended
};
void PrintTo(const KeyBeforePlayCase& c, std::ostream* os) { *os << c.name; }
class KeyBeforePlay : public MainLoop, public testing::WithParamInterface<KeyBeforePlayCase> {};

TEST_P(KeyBeforePlay, DoesNotMoveTheHoist) {
    const KeyBeforePlayCase& c = GetParam();
    const double tap = start + 1.0;
    screen_.type(tap, "\xff\x50");  // the arrow as typed: it ends a screen that waits for any key
    screen_.hold(tap, scancode::down_arrow, c.held_for);
    if (!c.instructions) {
        game_.show_instructions = false;
        screen_.type(tap + 0.01, " ");
        title_screen(game_.state, game_.state.quit_request);
        ASSERT_EQ(game_.state.quit_request, no);
    }
    if (c.pressed_again_at > 0) screen_.hold(tap + c.pressed_again_at, scancode::down_arrow, 0.01);
    screen_.type(tap + 1.5, "\x1b");
    screen_.type(tap + 2.0, "Y");
    play_game(game_);
    EXPECT_EQ(game_.play.hoist.column, 5);
    EXPECT_EQ(game_.play.hoist.row, c.row);
}

INSTANTIATE_TEST_SUITE_P(MainLoop, KeyBeforePlay,
                         testing::Values(KeyBeforePlayCase{"tap_ending_the_instructions", true, 0.01, 0, 6},
                                         KeyBeforePlayCase{"tap_on_the_title", false, 0.01, 0, 6},
                                         KeyBeforePlayCase{"still_down_from_the_instructions", true, 0.5, 0, 6},
                                         KeyBeforePlayCase{"pressed_again_in_play", true, 0.01, 0.6, 7}),
                         [](const testing::TestParamInfo<KeyBeforePlayCase>& info) {
                             return std::string(info.param.name);
                         });
