#include "game/hoist_control.h"

#include <algorithm>

#include "game/play_field.h"
#include "screen/scancodes.h"
#include "screen/screen.h"
#include "screens/figures.h"

namespace {

using field::blank;
using field::empty_bed;
constexpr int top_row = field::hoist_top_row;
constexpr int bottom_row = field::hoist_bottom_row;
constexpr int leftmost = field::hoist_leftmost;
constexpr int rightmost = field::hoist_rightmost;
constexpr int most_seconds = 999;
constexpr int bonus_frames = 6;

struct KeysDown {
    bool left, right, up, down, space;
};

// Every key is asked once a frame, whatever the hoist can do with it, so a
// short tap is not kept back for a later frame.
KeysDown read_held_keys() {
    KeysDown k{};
    k.right = key_held(scancode::right_arrow);
    k.left = key_held(scancode::left_arrow);
    k.up = key_held(scancode::up_arrow);
    k.down = key_held(scancode::down_arrow);
    k.space = key_held(scancode::space_bar);
    return k;
}

// Lowering covers the two cells under the claws and, in the centre, the
// cell the carried item moves into or, with open claws, the cell between
// them that the head comes down onto.
bool way_down_is_free(const HoistState& h) {
    const int c = h.column;
    const int r = h.row;
    const int centre = h.carrying ? read_cell(r + 1, c) : read_cell(r, c);
    return read_cell(r + 1, c - 1) == blank && read_cell(r + 1, c + 1) == blank && centre == blank;
}

// The truck takes the next letter only, lowered onto an empty bed cell.
bool can_deliver(const HoistState& h, const GameState& s) {
    return h.row == bottom_row && h.carried_code > blank && read_cell(h.row + 1, h.column) == empty_bed &&
           h.carried_code == s.next_letter;
}

// The six tests in order; each that holds overrules the ones before it.
int choose_action(Game& game, const KeysDown& keys) {
    HoistState& h = game.play.hoist;
    GameState& s = game.state;
    int action = hoist_action::idle;
    if (keys.right && h.row == top_row) action = hoist_action::right;
    if (keys.left && h.row == top_row) action = hoist_action::left;
    if (keys.up && !keys.down) action = hoist_action::up;
    if (keys.down && !keys.up && way_down_is_free(h)) action = hoist_action::down;
    if (keys.space) {
        if (h.space_latch) {
            action = hoist_action::grip;
            h.space_latch = no;
        }
    } else {
        h.space_latch = yes;
    }
    if (can_deliver(h, s)) {
        action = hoist_action::deliver;
        // The seconds count at once, before this frame's tick of the clock.
        s.time_limit = std::min(s.time_limit + s.seconds_per_delivery, most_seconds);
        game.play.bonus_notice = yes;
        game.play.bonus_frames = bonus_frames;
    }
    return action;
}

// Taking or letting go only changes what the claws hold: the item's
// character stays in its cell and the figure draws it there from now on.
void grip(HoistState& h) {
    const int item = read_cell(h.row, h.column);
    if (!h.carrying && item > blank) {
        h.carrying = 1;
        h.carried_code = item;
    } else if (h.row > top_row) {
        h.carrying = 0;
        h.carried_code = blank;
    }
}

// The letter passes from the claws onto the bed cell under them; the truck
// stops where it is for its loaded pause.
void deliver(Game& game) {
    HoistState& h = game.play.hoist;
    TruckState& t = game.play.truck;
    t.load = h.carried_code;
    h.carrying = 0;
    h.carried_code = blank;
    t.load_side = (t.column + h.column) & 1;
    t.state = truck_states::loaded_pause;
    move_cursor(h.row, h.column);
    print_text(" ", false);
}

void carry_out(Game& game, int action) {
    HoistState& h = game.play.hoist;
    switch (action) {
        case hoist_action::left:
            if (h.column > leftmost) --h.column;
            break;
        case hoist_action::right:
            if (h.column < rightmost) ++h.column;
            break;
        case hoist_action::up:
            if (h.row > top_row) --h.row;
            break;
        case hoist_action::down:
            if (h.row < bottom_row) ++h.row;
            break;
        case hoist_action::grip: grip(h); break;
        case hoist_action::deliver: deliver(game); break;
        default: break;
    }
}

}  // namespace

void hoist_control(Game& game) {
    HoistState& h = game.play.hoist;
    h.previous_column = h.column;
    h.previous_row = h.row;
    h.action = hoist_action::idle;

    h.action = choose_action(game, read_held_keys());
    carry_out(game, h.action);

    hoist_figure(h.column, h.row, h.previous_column, h.previous_row, h.carrying, h.carried_code);
}
