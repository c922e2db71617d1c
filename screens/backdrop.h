#pragma once
#include "game/game_state.h"

// The background colour of a stage: 9, 6, 1, 5, 2 for stages 1 to 5, then
// round again.
int stage_colour(int stage_number);

// Wipes the screen in the stage's colour and draws the rail, the depot and
// the road; sets the background and time colours and leaves the drawing
// colours at white on the background, ready for the scatter.
void stage_backdrop(GameState& state, int stage_number);
