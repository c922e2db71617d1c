#include "game/stage_setup.h"

#include <algorithm>

// Stand-in until the real set-up: the stage fields only, nothing drawn.
void stage_setup(Game& game) {
    GameState& s = game.state;
    s.time_over = no;
    s.stage_cleared = no;
    s.stage_number = std::min(s.stage_number + 1, 99);
    s.letter_count = std::min(3 * s.stage_number, 26);
    s.time_limit = std::min(30 * s.stage_number + 40, 300);
    s.seconds_per_delivery = std::min(s.stage_number + 4, 10);
    s.next_letter = 65;
    HoistState& h = game.play.hoist;
    h.column = 5;
    h.row = 6;
    h.action = hoist_action::idle;
    h.carrying = 0;
    h.carried_code = 32;
    game.play.truck.state = truck_states::new_truck;
}
