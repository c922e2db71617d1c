#pragma once
#include "game/game_state.h"

// One frame of the truck: advances its state, scores a letter carried off,
// and draws the truck.
void truck_cycle(Game& game);
