#pragma once
#include "game/game_state.h"

// Advances the stage, sets its parameters and start states, draws the
// backdrop and scatters the letters and blocks.
void stage_setup(Game& game);
