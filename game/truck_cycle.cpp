#include "game/truck_cycle.h"

#include <cmath>

#include "game/play_field.h"
#include "screen/screen.h"
#include "screens/figures.h"

namespace {

constexpr int start_column = -3;     // wholly left of the screen
constexpr int gone_column = 40;      // past it the truck has left for the depot
constexpr int pause_frames = 5;      // the loaded pause, the delivery's frame included
constexpr int empty = field::blank;  // no load on the bed

// The truck has carried its letter off: the letter scores, the next one is
// wanted, and the stage is over once the last letter has gone.
void score_departure(GameState& s) {
    s.score += 10;
    if (s.score > s.high_score) s.high_score = s.score;
    ++s.next_letter;
    s.stage_cleared = s.next_letter > s.letter_count + 64 ? yes : no;
}

}  // namespace

void truck_cycle(Game& game) {
    TruckState& t = game.play.truck;
    switch (t.state) {
        case truck_states::new_truck:
            // Every truck halts at a place of its own, its bed within the
            // hoist's reach.
            t.column = start_column;
            t.pause_counter = 0;
            t.load = empty;
            t.stop_mark = static_cast<int>(std::floor(random_unit() * 30)) + 3;
            t.state = truck_states::driving_in;
            break;
        case truck_states::driving_in:
            ++t.column;
            if (t.column > t.stop_mark) t.state = truck_states::waiting;
            break;
        case truck_states::waiting: break;
        case truck_states::loaded_pause:
            ++t.pause_counter;
            if (t.pause_counter >= pause_frames) t.state = truck_states::driving_off;
            break;
        case truck_states::driving_off:
            ++t.column;
            if (t.column > gone_column) {
                t.state = truck_states::new_truck;
                score_departure(game.state);
            }
            break;
        default: break;
    }
    truck_figure(t.column, t.load, t.load_side);
}
