#include "game/stage_setup.h"

#include <algorithm>

#include "game/play_field.h"
#include "game/scatter.h"
#include "game/stage_parameters.h"
#include "screens/backdrop.h"

StageParameters stage_parameters(int stage_number) {
    StageParameters p;
    p.letters = std::min(3 * stage_number, 26);
    p.blocks = 2 * stage_number - 2;
    p.items = p.letters + p.blocks;
    p.time_limit = std::min(30 * stage_number + 40, 300);
    p.seconds_per_delivery = std::min(stage_number + 4, 10);
    return p;
}

void stage_setup(Game& game) {
    GameState& s = game.state;
    s.time_over = no;
    s.stage_cleared = no;
    s.stage_number = std::min(s.stage_number + 1, 99);
    const StageParameters p = stage_parameters(s.stage_number);
    s.letter_count = p.letters;
    s.time_limit = p.time_limit;
    s.seconds_per_delivery = p.seconds_per_delivery;
    s.next_letter = 'A';

    // Every stage starts with the empty hoist at the top left of the rail
    // and a new truck on its way.
    HoistState& h = game.play.hoist;
    h.column = field::hoist_leftmost;
    h.row = field::hoist_top_row;
    h.action = hoist_action::idle;
    h.carrying = 0;
    h.carried_code = field::blank;
    game.play.truck.state = truck_states::new_truck;

    // The hoist, the truck and the status line appear with the first frame.
    stage_backdrop(s, s.stage_number);
    scatter_items(p.letters, p.items);
}
