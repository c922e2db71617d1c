#include "game/hoist_control.h"

// Stand-in until the real hoist: it stays where it is.
void hoist_control(Game& game) {
    HoistState& h = game.play.hoist;
    h.previous_column = h.column;
    h.previous_row = h.row;
    h.action = hoist_action::idle;
}
