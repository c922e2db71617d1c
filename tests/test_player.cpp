// How the test player reads the screen and plans its keys (tests/test_player.h).
#include "tests/test_player.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "screen/screen.h"

namespace play {

unsigned TestPlayer::next_keys() {
    // Between stages the tally's boxes stand over the field, and their
    // words are no items to move: keep the hands off the keys.
    if (tally_showing()) return none;
    look();
    return decide();
}

// Fills the members that choose() plans from. It compares with the look before, so it runs once a
// frame: a second call on the same picture would take a moving truck for a standing one.
void TestPlayer::look() {
    const bool was_carrying = carrying_;
    const Spot was_at{row_, column_};
    const int was_holding = code_;

    found_ = false;
    // The head hangs one row above the claws: a head in row 9 puts row_ at 10. When none is found,
    // row_ and column_ keep their old values.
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
    // The cab is three columns right of truck_: a cab in column 10 gives truck_ 7 and bed cells 8
    // and 9.
    truck_ = INT_MIN;
    for (int c = 1; c <= field::truck_last_column; ++c) {
        if (read_cell(field::truck_row, c) == cab) truck_ = c - 3;
    }
    // A waiting truck stood in the same column at the last look, is wholly on the screen and has
    // both bed cells empty.
    waiting_ = truck_ != INT_MIN && truck_ == last_truck && truck_ >= 1 &&
               read_cell(field::truck_row, truck_ + 1) == bed && read_cell(field::truck_row, truck_ + 2) == bed;

    // An item let go of below the top row stays hanging where it was.
    if (was_carrying && !carrying_ && was_at.row > top && read_cell(was_at.row, was_at.column) == was_holding) {
        ++put_asides_;
    }
    if (!was_carrying && carrying_) ++grips_;

    next_ = 0;
    // A carried letter starts as the lowest, and only a lower one replaces it: with C in the
    // claws, another C on the field changes nothing, but a B becomes next_.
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

bool TestPlayer::tally_showing() {
    const std::string words = " Stage Clear ";
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (read_cell(12, 15 + static_cast<int>(i)) != static_cast<unsigned char>(words[i])) return false;
    }
    return true;
}

// With empty claws the cell between them does not belong to the hoist, so an item they stand
// around still counts as one on the field.
bool TestPlayer::is_hoist_cell(int r, int c) const {
    if (r < row_ && c >= column_ - 1 && c <= column_ + 1) return true;
    if (r == row_ && (c == column_ - 1 || c == column_ + 1)) return true;
    return r == row_ && c == column_ && carrying_;
}

// The bounds are checked first, so callers may ask about a column beside the field or the row
// below it.
bool TestPlayer::item(int r, int c) const {
    return r >= first_row && r <= bottom && c >= leftmost && c <= rightmost && items_[r][c] != 0;
}

// The claws pass down both sides of the item, so the side columns count as far as its own row, and
// its own column only above it.
std::vector<Spot> TestPlayer::take_blockers(Spot t) const {
    std::vector<Spot> in_way;
    for (int r = first_row; r <= t.row; ++r) {
        for (int c = t.column - 1; c <= t.column + 1; ++c) {
            if (c == t.column && r == t.row) continue;
            if (item(r, c) && (c != t.column || r < t.row)) in_way.push_back({r, c});
        }
    }
    return in_way;
}

std::vector<Spot> TestPlayer::lowering_blockers(int column, int to_row, Spot except) const {
    std::vector<Spot> in_way;
    for (int r = first_row; r <= to_row; ++r) {
        for (int c = column - 1; c <= column + 1; ++c) {
            if (item(r, c) && !(Spot{r, c} == except)) in_way.push_back({r, c});
        }
    }
    return in_way;
}

// Follows the highest blocker, the leftmost of equals, to one with nothing in its own way: with
// items in rows 12 and 20 of one column and no others near, asking for row 20 gives row 12.
Spot TestPlayer::reachable_for(Spot t) const {
    const std::vector<Spot> in_way = take_blockers(t);
    if (in_way.empty()) return t;
    return reachable_for(*std::min_element(in_way.begin(), in_way.end(), [](Spot a, Spot b) {
        return a.row < b.row || (a.row == b.row && a.column < b.column);
    }));
}

// The same shape as take_blockers, seen from the item put down: for t in row 20, column 10, an
// item in row 20, column 11 hinders, one in row 21 does not.
bool TestPlayer::hinders(Spot s, Spot t) {
    return (std::abs(s.column - t.column) == 1 && s.row <= t.row) || (s.column == t.column && s.row < t.row);
}

// Sideways moves are made in the top row only. From 5 rows below it to 8 rows below it, 3 columns
// over, is 5 + 3 + 8 = 16 steps; in the same column it is 3.
int TestPlayer::travel(Spot to) const {
    if (to.column == column_) return std::abs(row_ - to.row);
    return (row_ - top) + std::abs(to.column - column_) + (to.row - top);
}

int TestPlayer::delivery_column() const {
    int best = 0, fewest = INT_MAX;
    for (int column : {truck_ + 1, truck_ + 2}) {
        // The next letter is not counted, as it will be in the claws by then. A tie goes to the
        // left bed cell.
        const int n = static_cast<int>(lowering_blockers(column, bottom, letter_at_).size());
        if (n < fewest) {
            fewest = n;
            best = column;
        }
    }
    return best;
}

std::vector<Spot> TestPlayer::needed(int delivery) const {
    std::vector<Spot> list;
    if (letter_at_.valid()) list.push_back(letter_at_);
    if (delivery) {
        for (Spot s : lowering_blockers(delivery, bottom, letter_at_)) list.push_back(s);
    }
    // The list grows while it is walked, hence an index and no iterators; leaving out what is
    // already listed makes the walk end.
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (Spot s : take_blockers(list[i])) {
            if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
        }
    }
    return list;
}

Spot TestPlayer::put_aside_place(int delivery) const {
    const Spot place = put_aside_place(delivery, needed(delivery));
    return place.valid() ? place : put_aside_place(delivery, {});
}

Spot TestPlayer::put_aside_place(int delivery, const std::vector<Spot>& keep) const {
    const int anchor = delivery ? delivery : letter_at_.valid() ? letter_at_.column : column_;
    Spot best;
    int best_cost = INT_MAX;
    for (int c = leftmost; c <= rightmost; ++c) {
        // These are the two bed cells and the columns next to them, where an item would block the
        // lowering onto a bed cell.
        if (waiting_ && c >= truck_ && c <= truck_ + 3) continue;
        bool column_used = false;
        for (int r = first_row; r <= bottom; ++r) column_used = column_used || item(r, c);
        for (int r = first_row; r <= bottom; ++r) {
            // Blockers only add up further down, so the first blocked row rules out the rest of
            // the column.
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
                        // Covering a letter that is due soon costs more: with D as next_, G adds
                        // 30 and H adds 10.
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

int TestPlayer::free_column() const {
    for (int c = leftmost; c <= rightmost; ++c) {
        if (lowering_blockers(c, bottom).empty()) return c;
    }
    return 0;
}

unsigned TestPlayer::go(Spot to) const {
    if (column_ != to.column) {
        if (row_ > top) return up;
        return column_ < to.column ? right : left;
    }
    if (row_ < to.row) return down;
    if (row_ > to.row) return up;
    return none;
}

// decide() records whether space was given last frame, so repeated calls give space and none in
// turn.
unsigned TestPlayer::grip() {
    const unsigned keys = space_held_ ? none : space;
    return keys;
}

unsigned TestPlayer::go_and_grip(Spot to) {
    const unsigned keys = go(to);
    return keys == none ? grip() : keys;
}

unsigned TestPlayer::decide() {
    const unsigned keys = choose();
    space_held_ = (keys & space) != 0;
    return keys;
}

unsigned TestPlayer::choose() {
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
        // With no place at all, a load below the top row is let go where it hangs; in the top row
        // it is held.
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
            // Each blocker is priced by the item that must be taken first to free it, as that is
            // where the hoist goes.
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

// Lets one goal last over several frames, though the costs shift as the hoist moves. A place from
// the second try of put_aside_place hinders something needed, so while that lasts it fails here
// and is chosen anew each frame.
bool TestPlayer::aside_still_good(int delivery) const {
    if (!lowering_blockers(aside_.column, aside_.row).empty()) return false;
    if (waiting_ && aside_.column >= truck_ && aside_.column <= truck_ + 3) return false;
    const std::vector<Spot> keep = needed(delivery);
    return std::none_of(keep.begin(), keep.end(), [&](Spot t) { return hinders(aside_, t); });
}

}  // namespace play
