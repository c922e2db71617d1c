#include "game/tally.h"

#include <algorithm>

// Stand-in until the real tally: the points at once, nothing drawn.
void stage_clear_tally(GameState& state) {
    state.score += 10 * state.time_limit;
    state.high_score = std::max(state.high_score, state.score);
    state.time_limit = 0;
}
