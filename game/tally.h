#pragma once
#include "game/game_state.h"

// Turns the seconds left of a cleared stage into points, 10 a second.
void stage_clear_tally(GameState& state);
