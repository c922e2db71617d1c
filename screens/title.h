#pragma once
#include <cstdint>

#include "game/game_state.h"

// Shows the last score and the high score and waits for space (quit request
// false) or Escape (true).
void title_screen(const GameState& state, std::int32_t& quit_request);
