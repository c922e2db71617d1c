#pragma once
#include "game/game_state.h"

// Redraws score and high score (row 2) and time, bonus notice and stage
// (row 29); the time digits flash in the last nine seconds.
void status_line(GameState& state, bool bonus_notice);
