/*
 * Runs hoist_control on a blank screen with a hoist, a few cells and a set of held keys, then
 * reads back the hoist, the truck and the screen. The table of cases covers single frames: which
 * action wins and what it does to position, load and latch. The tests after it cover what one
 * frame cannot show, such as a held space bar or a tap made too early, and then the delivery with
 * its seconds and its truck. Cells matter as much as state here, because the hoist finds items,
 * obstacles and the truck's bed by reading the screen.
 */
#include "game/hoist_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/play_field.h"
#include "screen/screen.h"
#include "tests/case_name.h"
#include "tests/play_helpers.h"
#include "tests/support/headless.h"

using namespace play;

namespace {

constexpr int bed = field::empty_bed;

// A character placed on the screen before the frame. It is written row first, while Case gives the
// hoist's column first, so {12,20,B} lies between the claws of a hoist at 20, 12.
struct Item {
    int row, column, code;
};

// One frame of hoist control: the state before it, the keys held during it and the state it must
// leave. The previous position needs no field, as it must always equal the one before the frame.
struct Case {
    const char* name;
    // before the frame
    int column, row, carrying, carried;
    // Whether space has been seen up since it last counted. Only with yes does a press grip.
    std::int32_t latch;
    std::vector<Item> cells;
    unsigned keys;
    // after it
    int action, new_column, new_row, new_carrying, new_carried;
    // Follows the space bar in the frame itself: it ends as no in the rows that hold space, even
    // when a delivery takes the place of the grip, and as yes in the others.
    std::int32_t new_latch;
};

// GoogleTest finds this through the namespace of Case and prints the name of a failing case
// instead of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A hoist in the middle of the field, nothing else on a blank screen but
// the cells of the case; a carried item stands in the cell between the claws.
Game set_up(const Case& c) {
    // Uses only the fields from before the frame and leaves the keys to the caller. The cells go
    // to the current screen, so a HeadlessScreen must exist before this is called.
    Game game;
    // Makes A the only letter that can be delivered; B and the block serve as the wrong items.
    game.state.next_letter = 'A';
    game.state.time_limit = 100;
    game.state.seconds_per_delivery = 5;
    game.play.truck.state = truck_states::waiting;
    // The bed cells are one and two columns right of the truck's column, so this puts the left one
    // under the hoist: for a hoist at 20 the truck is at 19 and its bed at 20 and 21. Nothing is
    // drawn here; a case that wants a bed places the cell itself.
    game.play.truck.column = c.column - 1;
    HoistState& h = game.play.hoist;
    h.column = c.column;
    h.row = c.row;
    h.carrying = c.carrying;
    h.carried_code = c.carried;
    h.space_latch = c.latch;
    // The state alone is not enough: the carried character also has to stand on the screen, where
    // it stays when the hoist puts it down.
    if (c.carrying) put_code(c.row, c.column, c.carried);
    for (const Item& i : c.cells) put_code(i.row, i.column, i.code);
    return game;
}

class HoistActions : public testing::TestWithParam<Case> {};

// Rows that hold several keys pin the order of choice: delivery, grip, up or down, left, right. Up
// and down together cancel out, which lets a sideways key through at the top row. With space and
// down held over a letter, the hoist at 20, 12 grips and stays in row 12.
TEST_P(HoistActions, ChoosesAndCarriesOut) {
    const Case& c = GetParam();
    HeadlessScreen screen;
    Game game = set_up(c);
    hold_keys(screen, c.keys);

    hoist_control(game);

    const HoistState& h = game.play.hoist;
    // The action tells what was chosen, not whether the hoist moved: left at column 5 is still a
    // left, and down at row 24 still a down, with the position unchanged. A way blocked by an item
    // gives idle instead.
    EXPECT_EQ(h.action, c.action);
    // The starting position has to be recorded even in a frame without movement, where it equals
    // the new one.
    EXPECT_EQ(h.previous_column, c.column);
    EXPECT_EQ(h.previous_row, c.row);
    EXPECT_EQ(h.column, c.new_column);
    EXPECT_EQ(h.row, c.new_row);
    EXPECT_EQ(h.carrying, c.new_carrying);
    EXPECT_EQ(h.carried_code, c.new_carried);
    EXPECT_EQ(h.space_latch, c.new_latch);
}

// Short names keep the rows of the table aligned. Code 32, the space character, stands for empty
// claws.
const int A = 'A', B = 'B', blk = '*', sp = 32;
// The names differ from those of the key masks, which come in through the namespace play: up is
// the key and up_ the action.
const int idle = hoist_action::idle, lft = hoist_action::left, rgt = hoist_action::right, up_ = hoist_action::up,
          dwn = hoist_action::down, grp = hoist_action::grip, dlv = hoist_action::deliver;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, HoistActions, testing::Values(
    // name                           col row cr  code latch cells                 keys          action col row cr code latch
    Case{"nothing_held",              20,  6, 0, sp, no,  {},                     none,          idle, 20,  6, 0, sp, yes},
    Case{"right_at_top",              20,  6, 0, sp, yes, {},                     right,         rgt,  21,  6, 0, sp, yes},
    Case{"left_at_top",               20,  6, 0, sp, yes, {},                     left,          lft,  19,  6, 0, sp, yes},
    Case{"left_beats_right",          20,  6, 0, sp, yes, {},                     left | right,  lft,  19,  6, 0, sp, yes},
    Case{"right_below_top",           20, 12, 0, sp, yes, {},                     right,         idle, 20, 12, 0, sp, yes},
    Case{"left_below_top",            20, 12, 1, A,  yes, {},                     left,          idle, 20, 12, 1, A,  yes},
    Case{"left_at_left_end",           5,  6, 0, sp, yes, {},                     left,          lft,   5,  6, 0, sp, yes},
    Case{"right_at_right_end",        35,  6, 0, sp, yes, {},                     right,         rgt,  35,  6, 0, sp, yes},
    Case{"up_at_top",                 20,  6, 0, sp, yes, {},                     up,            up_,  20,  6, 0, sp, yes},
    Case{"up_below_top",              20, 12, 0, sp, yes, {},                     up,            up_,  20, 11, 0, sp, yes},
    Case{"up_beats_right",            20,  6, 0, sp, yes, {},                     up | right,    up_,  20,  6, 0, sp, yes},
    Case{"up_and_down_cancel",        20, 12, 0, sp, yes, {},                     up | down,     idle, 20, 12, 0, sp, yes},
    Case{"up_and_down_leave_sideways",20,  6, 0, sp, yes, {},                     up|down|right, rgt,  21,  6, 0, sp, yes},
    Case{"up_ignores_the_screen",     20, 12, 1, A,  yes, {{11,20,B},{11,19,B}},  up,            up_,  20, 11, 1, A,  yes},
    Case{"down_free",                 20, 12, 0, sp, yes, {},                     down,          dwn,  20, 13, 0, sp, yes},
    Case{"down_beats_left",           20,  6, 0, sp, yes, {},                     down | left,   dwn,  20,  7, 0, sp, yes},
    Case{"down_at_bottom",            20, 24, 0, sp, yes, {},                     down,          dwn,  20, 24, 0, sp, yes},
    Case{"down_under_left_claw",      20, 12, 0, sp, yes, {{13,19,B}},            down,          idle, 20, 12, 0, sp, yes},
    Case{"down_under_right_claw",     20, 12, 0, sp, yes, {{13,21,blk}},          down,          idle, 20, 12, 0, sp, yes},
    Case{"down_item_between_claws",   20, 12, 0, sp, yes, {{12,20,B}},            down,          idle, 20, 12, 0, sp, yes},
    Case{"down_empty_over_item",      20, 12, 0, sp, yes, {{13,20,B}},            down,          dwn,  20, 13, 0, sp, yes},
    Case{"down_loaded_over_item",     20, 12, 1, A,  yes, {{13,20,B}},            down,          idle, 20, 12, 1, A,  yes},
    Case{"down_loaded_free",          20, 12, 1, A,  yes, {{14,20,B}},            down,          dwn,  20, 13, 1, A,  yes},
    Case{"down_loaded_under_claw",    20, 12, 1, A,  yes, {{13,21,B}},            down,          idle, 20, 12, 1, A,  yes},
    Case{"down_beside_the_claws",     20, 12, 1, A,  yes, {{13,18,B},{13,22,B}},  down,          dwn,  20, 13, 1, A,  yes},
    Case{"down_onto_truck_row",       20, 24, 1, A,  yes, {{25,21,219}},          down,          idle, 20, 24, 1, A,  yes},
    Case{"grip_takes_a_letter",       20, 12, 0, sp, yes, {{12,20,B}},            space,         grp,  20, 12, 1, B,  no},
    Case{"grip_takes_a_block",        20, 12, 0, sp, yes, {{12,20,blk}},          space,         grp,  20, 12, 1, blk, no},
    Case{"grip_needs_the_latch",      20, 12, 0, sp, no,  {{12,20,B}},            space,         idle, 20, 12, 0, sp, no},
    Case{"grip_over_nothing",         20, 12, 0, sp, yes, {},                     space,         grp,  20, 12, 0, sp, no},
    Case{"grip_puts_down",            20, 12, 1, B,  yes, {},                     space,         grp,  20, 12, 0, sp, no},
    Case{"grip_holds_at_top",         20,  6, 1, B,  yes, {},                     space,         grp,  20,  6, 1, B,  no},
    Case{"grip_beats_down",           20, 12, 0, sp, yes, {{12,20,B}},            space | down,  grp,  20, 12, 1, B,  no},
    Case{"grip_beats_sideways",       20,  6, 1, B,  yes, {},                     space | right, grp,  20,  6, 1, B,  no},
    Case{"deliver_needs_no_key",      20, 24, 1, A,  yes, {{25,20,bed}},          none,          dlv,  20, 24, 0, sp, yes},
    Case{"deliver_beats_grip",        20, 24, 1, A,  yes, {{25,20,bed}},          space,         dlv,  20, 24, 0, sp, no},
    Case{"deliver_beats_up",          20, 24, 1, A,  yes, {{25,20,bed}},          up,            dlv,  20, 24, 0, sp, yes},
    Case{"no_delivery_of_wrong_letter",20,24, 1, B,  yes, {{25,20,bed}},          none,          idle, 20, 24, 1, B,  yes},
    Case{"no_delivery_of_a_block",    20, 24, 1, blk,yes, {{25,20,bed}},          none,          idle, 20, 24, 1, blk, yes},
    Case{"no_delivery_off_the_bed",   20, 24, 1, A,  yes, {{25,21,bed}},          none,          idle, 20, 24, 1, A,  yes},
    Case{"no_delivery_above_bottom",  20, 23, 1, A,  yes, {{24,20,bed}},          none,          idle, 20, 23, 1, A,  yes},
    Case{"wrong_letter_put_down_on_bed",20,24,1, B,  yes, {{25,20,bed}},          space,         grp,  20, 24, 0, sp, no}
), [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
// clang-format on

// Taking and putting down leave the item's character in its cell; only the
// figure around it changes.
TEST(HoistGrip, PuttingDownLeavesTheItemHanging) {
    HeadlessScreen screen;
    // The keys and the zeros after them are not used; set_up reads only the state before the
    // frame.
    Game game = set_up({"", 20, 12, 1, 'B', yes, {}, none, 0, 0, 0, 0, 0, 0});
    hold_keys(screen, space);
    hoist_control(game);
    EXPECT_EQ(game.play.hoist.carrying, 0);
    EXPECT_EQ(read_cell(12, 20), 'B');
    // The claws stand one column to each side of the item, so drawing them does not touch its
    // cell.
    EXPECT_EQ(read_cell(12, 19), '/');
    EXPECT_EQ(read_cell(12, 21), '\\');

    // Raising the empty hoist leaves it there; a later grip takes it again.
    hold_keys(screen, up);
    // This frame does two things: it moves the hoist to row 11 without the letter, and, as space
    // is up, it sets the latch again for the grip below.
    hoist_control(game);
    EXPECT_EQ(read_cell(12, 20), 'B');
    hold_keys(screen, down);
    // An empty hoist may come down over an item, so it is back in row 12 with B between its claws.
    hoist_control(game);
    hold_keys(screen, space);
    hoist_control(game);
    EXPECT_EQ(game.play.hoist.carrying, 1);
    EXPECT_EQ(game.play.hoist.carried_code, 'B');
}

// Holding space gives one grip; the next needs the key seen up in a frame.
TEST(HoistGrip, HeldSpaceGripsOnce) {
    HeadlessScreen screen;
    Game game = set_up({"", 20, 12, 0, sp, yes, {{12, 20, 'B'}}, none, 0, 0, 0, 0, 0, 0});
    std::vector<int> carrying;
    // The first frame takes B and clears the latch, the next two find it cleared, the fourth sees
    // space up and sets it, and the fifth puts B down: 1, 1, 1, 1, 0.
    for (unsigned keys : {space, space, space, none, space}) {
        hold_keys(screen, keys);
        hoist_control(game);
        carrying.push_back(game.play.hoist.carrying);
    }
    EXPECT_EQ(carrying, (std::vector<int>{1, 1, 1, 1, 0}));
}

// The latch is false at program start: a space already held when the first
// game begins does nothing until the key has been seen up once.
TEST(HoistGrip, SpaceHeldFromTheStartWaitsForARelease) {
    HeadlessScreen screen;
    Game game;
    // The latch is copied from a fresh Game and not written as no, so that the test checks the
    // real starting value. The hoist is at column 20, row 12, with nothing carried.
    game.play.hoist = {20, 12, 0, 0, 0, 0, 32, Game{}.play.hoist.space_latch};
    put_code(12, 20, 'B');
    hold_keys(screen, space);
    hoist_control(game);
    EXPECT_EQ(game.play.hoist.carrying, 0);
    hold_keys(screen, none);
    // The frame with space up is what sets the latch; the press after it then takes the letter.
    hoist_control(game);
    hold_keys(screen, space);
    hoist_control(game);
    EXPECT_EQ(game.play.hoist.carrying, 1);
}

// A sideways tap below the top row is used up in its own frame: it must not
// move the hoist once it is back at the top.
TEST(HoistKeys, ATapThatDoesNothingIsNotKeptForLater) {
    HeadlessScreen screen;
    Game game = set_up({"", 20, 7, 0, sp, yes, {}, none, 0, 0, 0, 0, 0, 0});
    // Pressed and let go before any frame has looked. The next frame sees the tap while the hoist
    // is in row 7, where sideways keys do nothing.
    screen.state().held.press(right_key, screen.time());
    screen.state().held.release(right_key);
    hold_keys(screen, up);
    hoist_control(game);
    EXPECT_EQ(game.play.hoist.row, 6);
    hold_keys(screen, none);
    hoist_control(game);
    // Had the tap been kept, this frame at the top row would have moved the hoist to column 21.
    EXPECT_EQ(game.play.hoist.column, 20);
}

// The delivery: seconds, notice, and the letter handed to the truck under
// the bed cell it hung over, in the frame the hoist gets there.
struct BedCase {
    // The truck stands at column 18 with its bed at 19 and 20.
    int hoist_column;
    // Which bed cell receives the letter: 1 is the left one, 0 the right one.
    int load_side;
};
class HoistDelivery : public testing::TestWithParam<BedCase> {};

TEST_P(HoistDelivery, HandsTheLetterToTheTruck) {
    HeadlessScreen screen;
    Game game = set_up({"", GetParam().hoist_column, 24, 1, 'A', yes, {}, none, 0, 0, 0, 0, 0, 0});
    // Replaces the waiting truck of set_up with one still driving in, its stop further on, so that
    // the halt at column 18 can only come from the delivery.
    game.play.truck = {truck_states::driving_in, 18, 30, 0, 32, 7};
    // Both bed cells are drawn in row 25, just below the hoist's lowest row. The hoist recognises
    // the bed by this character, so without it there would be no delivery.
    put_code(25, 19, bed);
    put_code(25, 20, bed);

    hoist_control(game);

    EXPECT_EQ(game.play.hoist.action, hoist_action::deliver);
    // The 100 seconds from set_up plus 5 for the delivery.
    EXPECT_EQ(game.state.time_limit, 105);
    EXPECT_EQ(game.play.bonus_notice, yes);
    EXPECT_EQ(game.play.bonus_frames, 6);
    const TruckState& t = game.play.truck;
    // The truck goes straight from driving in to the pause, and its column stays where the letter
    // met it.
    EXPECT_EQ(t.state, truck_states::loaded_pause);
    EXPECT_EQ(t.column, 18);
    EXPECT_EQ(t.load, 'A');
    EXPECT_EQ(t.load_side, GetParam().load_side);
    EXPECT_EQ(read_cell(24, GetParam().hoist_column), 32);  // no longer in the claws
    EXPECT_EQ(game.state.next_letter, 'A');                 // advances when the truck has gone
}

INSTANTIATE_TEST_SUITE_P(BothBedCells, HoistDelivery, testing::Values(BedCase{19, 1}, BedCase{20, 0}),
                         [](const testing::TestParamInfo<BedCase>& info) {
                             return "hoist_column_" + std::to_string(info.param.hoist_column);
                         });

struct TimeCase {
    int before, per_delivery, after;
};
class DeliveryTime : public testing::TestWithParam<TimeCase> {};

TEST_P(DeliveryTime, AddsTheSecondsUpTo999) {
    HeadlessScreen screen;
    // A next letter held over a bed cell in row 24 is delivered without any key, so one call is
    // enough.
    Game game = set_up({"", 20, 24, 1, 'A', yes, {{25, 20, bed}}, none, 0, 0, 0, 0, 0, 0});
    game.state.time_limit = GetParam().before;
    game.state.seconds_per_delivery = GetParam().per_delivery;
    hoist_control(game);
    EXPECT_EQ(game.state.time_limit, GetParam().after);
}

// The sum is cut off at 999: 995 + 10 would be 1005 and 996 + 5 would be 1001. 989 + 10 reaches
// the limit exactly, and the last two stay below it, one of them starting from no time at all.
INSTANTIATE_TEST_SUITE_P(Cases, DeliveryTime,
                         testing::Values(TimeCase{995, 10, 999}, TimeCase{989, 10, 999}, TimeCase{996, 5, 999},
                                         TimeCase{0, 5, 5}, TimeCase{120, 7, 127}),
                         [](const testing::TestParamInfo<TimeCase>& info) {
                             // Gives names such as 995_plus_10; a test name may hold only letters,
                             // digits and underscores, so a plus sign would be refused.
                             return std::to_string(info.param.before) + "_plus_" +
                                    std::to_string(info.param.per_delivery);
                         });

}  // namespace
