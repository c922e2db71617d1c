// The rules can be played end to end: a player that sees only the screen
// and holds only keys clears the first five stages of a seeded game.
#include <gtest/gtest.h>

#include <string>

#include "game/main_loop.h"
#include "screen/screen.h"
#include "tests/case_name.h"
#include "tests/support/headless.h"
#include "tests/test_player.h"

namespace {

struct SixthStage {};

// The stage number as the status line shows it on row 29.
std::string stage_shown() {
    std::string text;
    for (int column = 32; column <= 39; ++column) text += static_cast<char>(read_cell(29, column));
    return text;
}

struct Outcome {
    bool reached_sixth = false;
    GameState state;
    int put_asides = 0;
    int pauses = 0;
};

Outcome play_five_stages(int seed) {
    HeadlessScreen screen;
    screen.set_time_limit(1000.0 + 4 * 3600.0);
    play::TestPlayer player;
    screen.on_pause = [&](HeadlessScreen& s) {
        if (stage_shown() == "Stage 06") throw SixthStage{};
        player.play(s);
    };
    Game game;
    start_up(game, false);
    seed_random(seed);
    game.show_instructions = false;
    Outcome out;
    try {
        play_game(game);
    } catch (const SixthStage&) {
        out.reached_sixth = true;
    }
    out.state = game.state;
    out.put_asides = player.put_asides();
    out.pauses = screen.pauses();
    return out;
}

class PlayBot : public testing::TestWithParam<int> {};

TEST_P(PlayBot, ClearsStagesOneToFive) {
    const Outcome out = play_five_stages(GetParam());
    ASSERT_TRUE(out.reached_sixth) << "game ended in stage " << out.state.stage_number << " with score "
                                   << out.state.score << (out.state.time_over ? " (time over)" : "");
    EXPECT_EQ(out.state.stage_number, 6);
    EXPECT_EQ(out.state.time_over, no);
    // 3 + 6 + 9 + 12 + 15 letters of 10 points, and the seconds left of each
    // stage on top.
    EXPECT_GT(out.state.score, 450);
    // The stages are crowded enough that items had to be moved aside.
    EXPECT_GT(out.put_asides, 0);
    std::printf("seed %d: score %d, %d items put aside, %d pauses\n", GetParam(), out.state.score, out.put_asides,
                out.pauses);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PlayBot, testing::Values(1, 2, 3, 4),
                         [](const testing::TestParamInfo<int>& info) { return "seed_" + std::to_string(info.param); });

}  // namespace
