// A player for the tests: it sees the game only through read_cell, as a
// person sees the screen, and plays it with held keys. Each pause of the
// game it looks at the screen and decides the keys for the next frame.
//
// How it plays: it finds the hoist by its head, the truck by its cab and the
// next letter as the lowest letter left on the field or in the claws. It
// takes that letter, and once a truck waits, lowers it onto a bed cell. Items
// that stand in the way of the claws, or of the way down to the truck, are
// taken and put down where they hinder nothing that is needed next.
#pragma once

#include <array>
#include <climits>
#include <vector>

#include "game/play_field.h"
#include "game/scatter.h"
#include "screen/screen.h"
#include "tests/play_helpers.h"
#include "tests/support/headless.h"

namespace play {

// A cell of the field; row 0 for none.
struct Spot {
    int row = 0, column = 0;
    bool valid() const { return row > 0; }
    bool operator==(const Spot&) const = default;
};

class TestPlayer {
public:
    // Looks at the screen and holds the keys for the next frame.
    void play(HeadlessScreen& screen) { hold_keys(screen, next_keys()); }

    // Looks at the screen and gives the keys to hold for the next frame (a
    // set of Keys), for a caller that presses them in its own way.
    unsigned next_keys();

    int put_asides() const { return put_asides_; }
    int grips() const { return grips_; }

private:
    static constexpr int top = field::hoist_top_row, first_row = scatter_top, bottom = field::hoist_bottom_row;
    static constexpr int leftmost = field::hoist_leftmost, rightmost = field::hoist_rightmost;
    static constexpr int head = 193, head_left = 218, head_right = 191, cab = 219, bed = field::empty_bed;

    // --- what the screen shows

    void look();

    static bool tally_showing();

    bool is_hoist_cell(int r, int c) const;

    static bool is_letter(int code) { return code >= 'A' && code <= 'Z'; }
    bool item(int r, int c) const;

    // --- what stands in the way

    // Items that keep the empty hoist from being lowered round the one at t.
    std::vector<Spot> take_blockers(Spot t) const;

    // Items that keep the loaded hoist from being lowered down a column.
    std::vector<Spot> lowering_blockers(int column, int to_row, Spot except = {}) const;

    // An item that can be taken now on the way to freeing t: blockers always
    // stand higher than what they block, so this ends.
    Spot reachable_for(Spot t) const;

    // An item put down at s would stand in the way of the claws round t.
    static bool hinders(Spot s, Spot t);

    int travel(Spot to) const;

    // --- the plan for this frame

    // The bed cell to deliver over, of the waiting truck: the one with the
    // fewest items in the way down to it.
    int delivery_column() const;

    // What must stay within reach: the next letter, what stands on the way
    // down to the truck, and everything above those.
    std::vector<Spot> needed(int delivery) const;

    // Where to put the carried item down: reachable with it, out of the way
    // of everything needed, and cheap to get to. Failing that, anywhere off
    // the way to the truck, so that the claws never just let go in the way.
    Spot put_aside_place(int delivery) const;

    Spot put_aside_place(int delivery, const std::vector<Spot>& keep) const;

    // The leftmost column with a free way down: a truck driving in passes
    // under it (every truck comes at least as far as column 4).
    int free_column() const;

    unsigned go(Spot to) const;

    // Space acts once it has been seen up, so a grip is a release, then a press.
    unsigned grip();

    unsigned go_and_grip(Spot to);

    unsigned decide();

    unsigned choose();

    bool aside_still_good(int delivery) const;

    std::array<std::array<int, 41>, 31> items_{};
    bool found_ = false, carrying_ = false, waiting_ = false, space_held_ = false;
    int row_ = 0, column_ = 0, code_ = 32;
    int truck_ = INT_MIN;
    int next_ = 0;
    Spot letter_at_;
    Spot aside_;
    int put_asides_ = 0, grips_ = 0;
};

}  // namespace play
