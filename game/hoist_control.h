#pragma once
#include "game/game_state.h"

// One frame of the hoist: chooses an action from the held keys and the
// cells around the hoist, carries it out, and draws the hoist.
void hoist_control(Game& game);
