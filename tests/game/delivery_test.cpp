// The road of one delivery through whole frames of play: hoist control hands
// the letter over, the truck pauses and drives off, the departure scores.
#include <gtest/gtest.h>

#include <vector>

#include "game/main_loop.h"
#include "game/stage_setup.h"
#include "screen/screen.h"
#include "screens/figures.h"
#include "tests/case_name.h"
#include "tests/play_helpers.h"
#include "tests/support/headless.h"

using namespace play;

namespace {

struct Place {
    int row, column;
};

// Stage 1 with A, B and C where given and the trucks' stop marks after them.
void set_up_stage_one(HeadlessScreen& screen, Game& game, std::vector<Place> letters, std::vector<int> stops = {}) {
    std::vector<double> numbers;
    for (const Place& p : letters) {
        numbers.push_back(column_number(p.column));
        numbers.push_back(row_number(p.row));
    }
    for (int stop : stops) numbers.push_back(stop_number(stop));
    screen.script_random(numbers);
    game.state.stage_number = 0;
    stage_setup(game);
}

// The hoist as if it had been lowered onto the item standing at (row, column)
// and had taken it.
void hoist_holding(Game& game, int row, int column) {
    HoistState& h = game.play.hoist;
    h.column = column;
    h.row = row;
    h.carrying = 1;
    h.carried_code = read_cell(row, column);
    h.space_latch = yes;
}

// A truck that has halted at the column, drawn as the last frame left it.
void truck_waiting_at(Game& game, int column) {
    game.play.truck = {truck_states::waiting, column, column - 1, 0, 32, 0};
    truck_figure(column, 32, 0);
}

// Frames with the keys that bring the hoist to (column, row): up to the top
// row, along it, and down.
void steer(HeadlessScreen& screen, Game& game, int column, int row) {
    for (int frame = 0; frame < 200; ++frame) {
        const HoistState& h = game.play.hoist;
        if (h.column == column && h.row == row) return;
        unsigned keys = h.row < row ? down : up;
        if (h.column != column) keys = h.row > 6 ? up : h.column < column ? right : left;
        hold_keys(screen, keys);
        play_frame(game);
    }
    FAIL() << "the hoist did not get to column " << column << " row " << row;
}

void press_space(HeadlessScreen& screen, Game& game) {
    hold_keys(screen, none);
    play_frame(game);
    hold_keys(screen, space);
    play_frame(game);
    hold_keys(screen, none);
}

// Three letters at the bottom row, each truck halting under one of them.
TEST(Delivery, AThreeLetterStageIsClearedWhenTheThirdTruckHasGone) {
    HeadlessScreen screen;
    Game game;
    set_up_stage_one(screen, game, {{24, 10}, {24, 20}, {24, 30}}, {7, 17, 27});
    const int columns[] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        steer(screen, game, columns[i], 24);
        press_space(screen, game);
        ASSERT_EQ(game.play.hoist.carried_code, 'A' + i);
        for (int wait = 0; wait < 40 && game.play.truck.state != truck_states::loaded_pause; ++wait) play_frame(game);
        ASSERT_EQ(game.play.truck.state, truck_states::loaded_pause) << "letter " << i;
        ASSERT_EQ(game.play.truck.column, columns[i] - 2);
        EXPECT_EQ(game.state.stage_cleared, no);
        if (i < 2) steer(screen, game, columns[i], 6);
    }

    // The frame of the last delivery was the first of the pause; the truck
    // moves from column 28 in the sixth and passes column 40 in the 18th.
    EXPECT_EQ(game.state.score, 20);
    int frames = 1;
    while (!game.state.stage_cleared && frames < 100) {
        play_frame(game);
        ++frames;
        if (!game.state.stage_cleared) {
            EXPECT_EQ(game.state.score, 20);
        }
    }
    EXPECT_EQ(frames, 5 + 41 - 28);
    EXPECT_EQ(game.state.score, 30);
    EXPECT_EQ(game.state.next_letter, 'D');
    EXPECT_TRUE(play_ends(game.state));
}

// The hoist waits at the bottom row with A; the truck, bound for column 31,
// stops the moment its right bed cell comes under the letter.
TEST(Delivery, ADeliveryWhileTheTruckDrivesInStopsIt) {
    HeadlessScreen screen;
    Game game;
    set_up_stage_one(screen, game, {{24, 15}, {10, 30}, {10, 8}}, {30});
    hoist_holding(game, 24, 15);
    int frame = 0;
    while (game.play.truck.state != truck_states::loaded_pause && frame < 60) {
        play_frame(game);
        ++frame;
    }
    ASSERT_EQ(game.play.truck.state, truck_states::loaded_pause);
    EXPECT_EQ(game.play.truck.column, 13);
    EXPECT_EQ(game.play.truck.load_side, 0);
    EXPECT_EQ(read_cell(25, 15), 'A');
    EXPECT_EQ(read_cell(24, 15), 32);

    std::vector<int> columns;
    for (int i = 0; i < 6; ++i) {
        play_frame(game);
        columns.push_back(game.play.truck.column);
    }
    EXPECT_EQ(columns, (std::vector<int>{13, 13, 13, 13, 14, 15}));
}

// No block and no letter but the next is ever taken: the truck waits, the
// item stays in the claws, and put down it hangs over the bed.
class NotTaken : public testing::TestWithParam<int> {};

TEST_P(NotTaken, WrongItemsStayWithTheHoist) {
    const int code = GetParam();
    HeadlessScreen screen;
    Game game;
    set_up_stage_one(screen, game, {{10, 8}, {code == 'B' ? 24 : 12, code == 'B' ? 15 : 25}, {12, 20}});
    if (code == '*') put_code(24, 15, '*');
    truck_waiting_at(game, 13);
    hoist_holding(game, 24, 15);
    ASSERT_EQ(game.play.hoist.carried_code, code);

    for (int frame = 0; frame < 100; ++frame) play_frame(game);
    EXPECT_EQ(game.play.truck.state, truck_states::waiting);
    EXPECT_EQ(game.play.hoist.carried_code, code);
    EXPECT_EQ(read_cell(25, 14), '_');
    EXPECT_EQ(read_cell(25, 15), '_');

    press_space(screen, game);
    for (int frame = 0; frame < 20; ++frame) play_frame(game);
    EXPECT_EQ(game.play.hoist.carrying, 0);
    EXPECT_EQ(read_cell(24, 15), code);
    EXPECT_EQ(game.play.truck.state, truck_states::waiting);
    EXPECT_EQ(game.state.next_letter, 'A');
    EXPECT_EQ(game.state.score, 0);
}

INSTANTIATE_TEST_SUITE_P(WrongLetterAndBlock, NotTaken, testing::Values('B', '*'),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == '*' ? std::string{"block"}
                                                      : std::string{"letter_"} + static_cast<char>(info.param);
                         });

// The letter shows in the bed cell it was lowered onto, in its colour, and
// rides there until the clipping before the depot cuts it off.
struct SideCase {
    int hoist_column, offset;
};
class BedCell : public testing::TestWithParam<SideCase> {};

TEST_P(BedCell, TheLetterLandsWhereItWasDelivered) {
    const SideCase c = GetParam();
    HeadlessScreen screen;
    Game game;
    set_up_stage_one(screen, game, {{24, c.hoist_column}, {10, 30}, {10, 8}});
    truck_waiting_at(game, 13);
    hoist_holding(game, 24, c.hoist_column);
    play_frame(game);
    ASSERT_EQ(game.play.truck.state, truck_states::loaded_pause);
    for (int frame = 0; frame < 40 && game.play.truck.state != truck_states::new_truck; ++frame) {
        const int truck = game.play.truck.column;
        const int letter = truck + c.offset;
        const int other = truck + 3 - c.offset;
        if (letter <= 37) {
            EXPECT_EQ(read_cell(25, letter), 'A') << "truck at " << truck;
            EXPECT_EQ(read_cell_colours(25, letter) & 15, 13);
        }
        if (other <= 37) {
            EXPECT_EQ(read_cell(25, other), '_') << "truck at " << truck;
        }
        int shown = 0;
        for (int column = 1; column <= 40; ++column) shown += read_cell(25, column) == 'A';
        EXPECT_EQ(shown, letter <= 37 ? 1 : 0) << "truck at " << truck;
        play_frame(game);
    }
    EXPECT_EQ(game.state.score, 10);
}

INSTANTIATE_TEST_SUITE_P(LeftAndRight, BedCell, testing::Values(SideCase{14, 1}, SideCase{15, 2}),
                         [](const testing::TestParamInfo<SideCase>& info) {
                             return "hoist_column_" + std::to_string(info.param.hoist_column);
                         });

// The delivery's seconds come before the frame's tick of the clock: in the
// frame the time would run out, a delivery keeps the stage going.
struct LastSecondCase {
    int carried;
    int time_after;
    std::int32_t time_over;
};
class LastSecond : public testing::TestWithParam<LastSecondCase> {};

TEST_P(LastSecond, TheDeliveryComesBeforeTheTick) {
    HeadlessScreen screen;
    Game game;
    set_up_stage_one(screen, game, {{24, 15}, {24, 20}, {10, 8}});
    truck_waiting_at(game, 13);
    hoist_holding(game, 24, 15);
    game.play.hoist.carried_code = GetParam().carried;
    game.state.time_limit = 0;
    game.clock_second = static_cast<std::int64_t>(screen.time()) - 1;  // the tick is due
    play_frame(game);
    EXPECT_EQ(game.state.time_limit, GetParam().time_after);
    EXPECT_EQ(game.state.time_over, GetParam().time_over);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithout, LastSecond,
                         testing::Values(LastSecondCase{'A', 4, no}, LastSecondCase{'B', 0, yes}),
                         [](const testing::TestParamInfo<LastSecondCase>& info) {
                             return std::string{"carrying_"} + static_cast<char>(info.param.carried);
                         });

// Space pressed in the frame of the delivery clears the latch and does
// nothing else; holding it on gives no grip in the next frame.
TEST(Delivery, ASpacePressInTheDeliveryFrameIsUsedUp) {
    HeadlessScreen screen;
    Game game;
    set_up_stage_one(screen, game, {{24, 15}, {10, 30}, {10, 8}});
    truck_waiting_at(game, 13);
    hoist_holding(game, 24, 15);
    hold_keys(screen, space);
    play_frame(game);
    EXPECT_EQ(game.play.hoist.action, hoist_action::deliver);
    EXPECT_EQ(game.play.hoist.space_latch, no);
    EXPECT_EQ(game.play.truck.load, 'A');
    play_frame(game);
    EXPECT_EQ(game.play.hoist.action, hoist_action::idle);
    hold_keys(screen, none);
    play_frame(game);
    EXPECT_EQ(game.play.hoist.space_latch, yes);
}

}  // namespace
