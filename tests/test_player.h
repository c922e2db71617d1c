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

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <string>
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
    unsigned next_keys() {
        // Between stages the tally's boxes stand over the field, and their
        // words are no items to move: keep the hands off the keys.
        if (tally_showing()) return none;
        look();
        return decide();
    }

    int put_asides() const { return put_asides_; }
    int grips() const { return grips_; }

private:
    static constexpr int top = field::hoist_top_row, first_row = scatter_top, bottom = field::hoist_bottom_row;
    static constexpr int leftmost = field::hoist_leftmost, rightmost = field::hoist_rightmost;
    static constexpr int head = 193, head_left = 218, head_right = 191, cab = 219, bed = field::empty_bed;

    // --- what the screen shows

    void look() {
        const bool was_carrying = carrying_;
        const Spot was_at{row_, column_};
        const int was_holding = code_;

        found_ = false;
        for (int r = top - 1; r < bottom && !found_; ++r) {
            for (int c = leftmost; c <= rightmost; ++c) {
                if (read_cell(r, c) == head && read_cell(r, c - 1) == head_left && read_cell(r, c + 1) == head_right) {
                    found_ = true;
                    row_ = r + 1;
                    column_ = c;
                    break;
                }
            }
        }
        carrying_ = found_ && read_cell(row_, column_ - 1) == '\\';
        code_ = carrying_ ? read_cell(row_, column_) : 32;

        // The field, without the cells of the hoist itself.
        for (auto& line : items_) line.fill(0);
        for (int r = first_row; r <= bottom; ++r) {
            for (int c = leftmost; c <= rightmost; ++c) {
                const int code = read_cell(r, c);
                if (code <= 32 || (found_ && is_hoist_cell(r, c))) continue;
                items_[r][c] = code;
            }
        }

        // The truck: its cab on the truck's row, before the depot.
        const int last_truck = truck_;
        truck_ = INT_MIN;
        for (int c = 1; c <= field::truck_last_column; ++c) {
            if (read_cell(field::truck_row, c) == cab) truck_ = c - 3;
        }
        waiting_ = truck_ != INT_MIN && truck_ == last_truck && truck_ >= 1 &&
                   read_cell(field::truck_row, truck_ + 1) == bed && read_cell(field::truck_row, truck_ + 2) == bed;

        // An item let go of below the top row stays hanging where it was.
        if (was_carrying && !carrying_ && was_at.row > top && read_cell(was_at.row, was_at.column) == was_holding) {
            ++put_asides_;
        }
        if (!was_carrying && carrying_) ++grips_;

        next_ = 0;
        if (carrying_ && is_letter(code_)) next_ = code_;
        for (int r = first_row; r <= bottom; ++r) {
            for (int c = leftmost; c <= rightmost; ++c) {
                if (is_letter(items_[r][c]) && (next_ == 0 || items_[r][c] < next_)) {
                    next_ = items_[r][c];
                    letter_at_ = {r, c};
                }
            }
        }
        if (carrying_ && next_ == code_) letter_at_ = {};
    }

    static bool tally_showing() {
        const std::string words = " Stage Clear ";
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (read_cell(12, 15 + static_cast<int>(i)) != static_cast<unsigned char>(words[i])) return false;
        }
        return true;
    }

    bool is_hoist_cell(int r, int c) const {
        if (r < row_ && c >= column_ - 1 && c <= column_ + 1) return true;
        if (r == row_ && (c == column_ - 1 || c == column_ + 1)) return true;
        return r == row_ && c == column_ && carrying_;
    }

    static bool is_letter(int code) { return code >= 'A' && code <= 'Z'; }
    bool item(int r, int c) const {
        return r >= first_row && r <= bottom && c >= leftmost && c <= rightmost && items_[r][c] != 0;
    }

    // --- what stands in the way

    // Items that keep the empty hoist from being lowered round the one at t.
    std::vector<Spot> take_blockers(Spot t) const {
        std::vector<Spot> in_way;
        for (int r = first_row; r <= t.row; ++r) {
            for (int c = t.column - 1; c <= t.column + 1; ++c) {
                if (c == t.column && r == t.row) continue;
                if (item(r, c) && (c != t.column || r < t.row)) in_way.push_back({r, c});
            }
        }
        return in_way;
    }

    // Items that keep the loaded hoist from being lowered down a column.
    std::vector<Spot> lowering_blockers(int column, int to_row, Spot except = {}) const {
        std::vector<Spot> in_way;
        for (int r = first_row; r <= to_row; ++r) {
            for (int c = column - 1; c <= column + 1; ++c) {
                if (item(r, c) && !(Spot{r, c} == except)) in_way.push_back({r, c});
            }
        }
        return in_way;
    }

    // An item that can be taken now on the way to freeing t: blockers always
    // stand higher than what they block, so this ends.
    Spot reachable_for(Spot t) const {
        const std::vector<Spot> in_way = take_blockers(t);
        if (in_way.empty()) return t;
        return reachable_for(*std::min_element(in_way.begin(), in_way.end(), [](Spot a, Spot b) {
            return a.row < b.row || (a.row == b.row && a.column < b.column);
        }));
    }

    // An item put down at s would stand in the way of the claws round t.
    static bool hinders(Spot s, Spot t) {
        return (std::abs(s.column - t.column) == 1 && s.row <= t.row) || (s.column == t.column && s.row < t.row);
    }

    int travel(Spot to) const {
        if (to.column == column_) return std::abs(row_ - to.row);
        return (row_ - top) + std::abs(to.column - column_) + (to.row - top);
    }

    // --- the plan for this frame

    // The bed cell to deliver over, of the waiting truck: the one with the
    // fewest items in the way down to it.
    int delivery_column() const {
        int best = 0, fewest = INT_MAX;
        for (int column : {truck_ + 1, truck_ + 2}) {
            const int n = static_cast<int>(lowering_blockers(column, bottom, letter_at_).size());
            if (n < fewest) {
                fewest = n;
                best = column;
            }
        }
        return best;
    }

    // What must stay within reach: the next letter, what stands on the way
    // down to the truck, and everything above those.
    std::vector<Spot> needed(int delivery) const {
        std::vector<Spot> list;
        if (letter_at_.valid()) list.push_back(letter_at_);
        if (delivery) {
            for (Spot s : lowering_blockers(delivery, bottom, letter_at_)) list.push_back(s);
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            for (Spot s : take_blockers(list[i])) {
                if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
            }
        }
        return list;
    }

    // Where to put the carried item down: reachable with it, out of the way
    // of everything needed, and cheap to get to. Failing that, anywhere off
    // the way to the truck, so that the claws never just let go in the way.
    Spot put_aside_place(int delivery) const {
        const Spot place = put_aside_place(delivery, needed(delivery));
        return place.valid() ? place : put_aside_place(delivery, {});
    }

    Spot put_aside_place(int delivery, const std::vector<Spot>& keep) const {
        const int anchor = delivery ? delivery : letter_at_.valid() ? letter_at_.column : column_;
        Spot best;
        int best_cost = INT_MAX;
        for (int c = leftmost; c <= rightmost; ++c) {
            if (waiting_ && c >= truck_ && c <= truck_ + 3) continue;
            bool column_used = false;
            for (int r = first_row; r <= bottom; ++r) column_used = column_used || item(r, c);
            for (int r = first_row; r <= bottom; ++r) {
                if (!lowering_blockers(c, r).empty()) break;
                const Spot s{r, c};
                if (std::any_of(keep.begin(), keep.end(), [&](Spot t) { return hinders(s, t); })) continue;
                // The way there, and on from there to the work that follows.
                int cost = travel(s) + (r - top) + std::abs(c - anchor);
                if (code_ == next_) cost += r - top;  // it has to be fetched again
                // Items kept to few columns, low and in stacks, leave the most
                // ways down free: a column blocks its way wherever the item
                // stands in it, and an item high up keeps the claws from all
                // that lies below it.
                if (!column_used) cost += 20;
                cost += 2 * (bottom - r);
                if (item(r + 1, c)) cost -= 12;
                for (int rr = first_row; rr <= bottom; ++rr) {
                    for (int cc = c - 1; cc <= c + 1; ++cc) {
                        if (item(rr, cc) && is_letter(items_[rr][cc]) && hinders(s, {rr, cc})) {
                            cost += items_[rr][cc] - next_ <= 3 ? 30 : 10;
                        }
                    }
                }
                if (cost < best_cost) {
                    best_cost = cost;
                    best = s;
                }
            }
        }
        return best;
    }

    // The leftmost column with a free way down: a truck driving in passes
    // under it (every truck comes at least as far as column 4).
    int free_column() const {
        for (int c = leftmost; c <= rightmost; ++c) {
            if (lowering_blockers(c, bottom).empty()) return c;
        }
        return 0;
    }

    unsigned go(Spot to) const {
        if (column_ != to.column) {
            if (row_ > top) return up;
            return column_ < to.column ? right : left;
        }
        if (row_ < to.row) return down;
        if (row_ > to.row) return up;
        return none;
    }

    // Space acts once it has been seen up, so a grip is a release, then a press.
    unsigned grip() {
        const unsigned keys = space_held_ ? none : space;
        return keys;
    }

    unsigned go_and_grip(Spot to) {
        const unsigned keys = go(to);
        return keys == none ? grip() : keys;
    }

    unsigned decide() {
        const unsigned keys = choose();
        space_held_ = (keys & space) != 0;
        return keys;
    }

    unsigned choose() {
        if (!found_) return none;
        const int delivery = waiting_ ? delivery_column() : 0;

        if (carrying_) {
            if (next_ != 0 && code_ == next_) {
                if (delivery && lowering_blockers(delivery, bottom).empty()) return go({bottom, delivery});
                if (!delivery) {
                    const int wait_over = free_column();
                    return wait_over ? go({bottom, wait_over}) : go({top, column_});
                }
            }
            // Not wanted now, or the way down to the truck must be cleared
            // first: put it aside.
            if (!(aside_.valid() && aside_still_good(delivery))) aside_ = put_aside_place(delivery);
            if (!aside_.valid()) return row_ > top ? grip() : none;
            return go_and_grip(aside_);
        }
        aside_ = {};
        if (next_ == 0) return go({top, column_});

        // Empty claws: clear the way down to the truck, then take the letter.
        Spot target;
        if (delivery) {
            int cheapest = INT_MAX;
            for (Spot s : lowering_blockers(delivery, bottom, letter_at_)) {
                const Spot now = reachable_for(s);
                if (travel(now) < cheapest) {
                    cheapest = travel(now);
                    target = now;
                }
            }
        }
        if (!target.valid() && letter_at_.valid()) target = reachable_for(letter_at_);
        if (!target.valid()) return none;
        return go_and_grip(target);
    }

    bool aside_still_good(int delivery) const {
        if (!lowering_blockers(aside_.column, aside_.row).empty()) return false;
        if (waiting_ && aside_.column >= truck_ && aside_.column <= truck_ + 3) return false;
        const std::vector<Spot> keep = needed(delivery);
        return std::none_of(keep.begin(), keep.end(), [&](Spot t) { return hinders(aside_, t); });
    }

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
