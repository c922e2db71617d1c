#pragma once
#include <cstdint>

#include "game/game_state.h"

// Asks "QUIT? [Y/N]" over the field; escape flag true for Y, false for N
// or Escape. The field is put back as it was.
void quit_confirmation(GameState& state, std::int32_t& escape_flag);
