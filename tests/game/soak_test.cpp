// Thousands of frames of random keys on small and crowded stages: the hoist
// keeps within its bounds, the figures draw only where they may, and no
// letter or block is ever lost or doubled.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>

#include "game/main_loop.h"
#include "game/stage_setup.h"
#include "screen/screen.h"
#include "tests/play_helpers.h"
#include "tests/support/headless.h"
#include "tests/test_player.h"

using namespace play;

namespace {

constexpr int frames_per_stage = 4000;

// Where something may change during play: the hoist's rows and columns,
// the truck's, and the two rows of the status line.
bool may_change(int row, int column) {
    if (row >= 4 && row <= 24 && column >= 3 && column <= 37) return true;
    if (row >= 25 && row <= 26 && column >= 1 && column <= 37) return true;
    return (row == 2 || row == 29) && column >= 2 && column <= 39;
}

struct Snapshot {
    std::array<std::array<int, 41>, 31> code{}, colours{};
};

Snapshot take_snapshot() {
    Snapshot s;
    for (int r = 1; r <= 30; ++r) {
        for (int c = 1; c <= 40; ++c) {
            s.code[r][c] = read_cell(r, c);
            s.colours[r][c] = read_cell_colours(r, c);
        }
    }
    return s;
}

// How often a code shows where items can be: field, claws and the truck's
// body (its wheels below are capital Os).
int shown(int code) {
    int n = 0;
    for (int r = 4; r <= 25; ++r) {
        for (int c = 1; c <= 37; ++c) n += read_cell(r, c) == code;
    }
    return n;
}

// A letter shows once until its truck has carried it past the clipping.
int expected_count(const Game& game, int letter) {
    const GameState& s = game.state;
    const TruckState& t = game.play.truck;
    if (letter < s.next_letter) return 0;
    const bool on_truck = t.state == truck_states::loaded_pause || t.state == truck_states::driving_off;
    if (letter == s.next_letter && on_truck) return t.column + (t.load_side ? 1 : 2) <= 37 ? 1 : 0;
    return 1;
}

// Random held keys that change every few frames, down and space a little
// more often so that the hoist gets into the field.
unsigned random_keys(std::mt19937& rng) {
    std::bernoulli_distribution l(0.25), r(0.25), u(0.3), d(0.45), s(0.3);
    unsigned keys = none;
    if (l(rng)) keys |= left;
    if (r(rng)) keys |= right;
    if (u(rng)) keys |= up;
    if (d(rng)) keys |= down;
    if (s(rng)) keys |= space;
    return keys;
}

// A stage and how far random keys get on it at the least: the crowded
// stages keep the hoist high but put items into its claws all the time.
// With a player, the test player plays and random keys break in on a
// third of the frames, so that letters also reach the trucks.
struct SoakCase {
    int stage, deepest, grips;
    bool with_player = false;
    int deliveries = 0;
};
void PrintTo(const SoakCase& c, std::ostream* os) {
    *os << "stage " << c.stage << (c.with_player ? " with player" : "");
}
class Soak : public testing::TestWithParam<SoakCase> {};

TEST_P(Soak, NothingLostNothingDoubledNothingStray) {
    const int stage = GetParam().stage;
    HeadlessScreen screen;
    seed_random(stage * 7919);
    std::mt19937 rng(static_cast<unsigned>(stage));
    Game game;
    game.state.stage_number = stage - 1;
    stage_setup(game);
    ASSERT_EQ(game.state.stage_number, stage);

    const Snapshot before = take_snapshot();
    const int blocks = shown('*');
    EXPECT_GT(blocks + game.state.letter_count, 0);
    int deliveries = 0, grips = 0, deepest = 6;
    unsigned keys = none;
    TestPlayer player;

    for (int frame = 0; frame < frames_per_stage; ++frame) {
        if (std::bernoulli_distribution(0.15)(rng)) keys = random_keys(rng);
        if (GetParam().with_player) player.play(screen);
        if (!GetParam().with_player || std::bernoulli_distribution(0.1)(rng)) hold_keys(screen, keys);
        const int carried = game.play.hoist.carrying;
        play_frame(game);
        grips += carried != game.play.hoist.carrying;
        deliveries += game.play.hoist.action == hoist_action::deliver;

        const HoistState& h = game.play.hoist;
        deepest = std::max(deepest, h.row);
        ASSERT_GE(h.column, 5) << "frame " << frame;
        ASSERT_LE(h.column, 35) << "frame " << frame;
        ASSERT_GE(h.row, 6) << "frame " << frame;
        ASSERT_LE(h.row, 24) << "frame " << frame;
        ASSERT_EQ(read_cell(h.row - 1, h.column), 193) << "the head is not where the hoist is, frame " << frame;

        for (int r = 1; r <= 30; ++r) {
            for (int c = 1; c <= 40; ++c) {
                if (may_change(r, c)) continue;
                ASSERT_EQ(read_cell(r, c), before.code[r][c]) << "row " << r << " column " << c << " frame " << frame;
                ASSERT_EQ(read_cell_colours(r, c), before.colours[r][c])
                    << "row " << r << " column " << c << " frame " << frame;
            }
        }
        for (int letter = 'A'; letter < 'A' + game.state.letter_count; ++letter) {
            ASSERT_EQ(shown(letter), expected_count(game, letter))
                << "letter " << static_cast<char>(letter) << " frame " << frame;
        }
        ASSERT_EQ(shown('*'), blocks) << "frame " << frame;

        // Keep the clock from ending the stage; a cleared stage ends the run.
        if (game.state.time_over) {
            game.state.time_over = no;
            game.state.time_limit = 300;
        }
        if (game.state.stage_cleared) break;
    }
    // The keys did take the hoist into the field and work the claws.
    EXPECT_GE(deepest, GetParam().deepest);
    EXPECT_GE(grips, GetParam().grips);
    EXPECT_GE(deliveries, GetParam().deliveries);
    std::printf("stage %d: %d grips, %d deliveries, down to row %d\n", stage, grips, deliveries, deepest);
}

INSTANTIATE_TEST_SUITE_P(Stages, Soak,
                         testing::Values(SoakCase{1, 20, 0}, SoakCase{9, 20, 10}, SoakCase{50, 9, 10},
                                         SoakCase{99, 7, 10}, SoakCase{1, 20, 3, true, 3}, SoakCase{9, 20, 10, true, 5},
                                         SoakCase{99, 7, 10, true, 0}),
                         [](const testing::TestParamInfo<SoakCase>& info) {
                             return "stage_" + std::to_string(info.param.stage) +
                                    (info.param.with_player ? "_with_player" : "_random_keys");
                         });

}  // namespace
