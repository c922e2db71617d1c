#include "screens/status_line.h"

#include <string>

#include "screen/screen.h"
#include "screens/layout.h"
#include "screens/score_row.h"

namespace {

// In the last nine seconds of play the time swaps between white and the
// background colour on every call, so the digits flash; otherwise white.
int next_time_colour(const GameState& state) {
    const bool running_out = !state.stage_cleared && state.time_limit > 0 && state.time_limit < 10;
    return running_out ? state.background_colour + colour::white - state.time_colour : colour::white;
}

}  // namespace

void status_line(GameState& state, bool bonus_notice) {
    set_foreground(colour::white);
    draw_score_row(state.score, state.high_score);

    state.time_colour = next_time_colour(state);
    const std::string time = zero_filled(state.time_limit, 3);
    // The seconds the last delivery added; eight spaces wipe an old notice.
    const std::string notice =
        bonus_notice ? " +" + std::to_string(state.seconds_per_delivery) + " sec" : std::string(8, ' ');
    const std::string stage = zero_filled(state.stage_number, 2);

    const LayoutStep row_29[] = {
        {29, 2, colour::white, "Time "},   {0, 0, state.time_colour, time}, {0, 0, colour::white, notice},
        {29, 32, colour::white, "Stage "}, {0, 0, colour::white, stage},
    };
    draw_layout(row_29);
}
