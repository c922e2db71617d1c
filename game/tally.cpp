#include "game/tally.h"

#include <string>

#include "screen/screen.h"
#include "screens/layout.h"
#include "screens/status_line.h"

namespace {

// Ten points for every second left, in a field of four characters.
std::string points_field(std::int32_t time_limit) {
    std::string points = std::to_string(10 * time_limit);
    if (points.size() < 4) points.insert(0, 4 - points.size(), ' ');
    return points;
}

void draw_time_row(std::int32_t time_limit) {
    move_cursor(17, 13);
    print_text(" Time x 10 = ", false);
    print_text(points_field(time_limit), false);
    print_text(" ", false);
}

void draw_boxes(std::int32_t time_limit) {
    // clang-format off
    const LayoutStep boxes[] = {
        {11, 15, -1, "             "},
        {12, 15, -1, " Stage Clear "},
        {13, 15, -1, "             "},
        {16, 13, -1, "                 "},
    };
    const LayoutStep below[] = {
        {18, 13, -1, "                 "},
    };
    // clang-format on
    draw_layout(boxes);
    draw_time_row(time_limit);
    draw_layout(below);
}

// One digit of the seconds left, counted off in steps of this many seconds.
void count_off(GameState& state, std::int32_t seconds) {
    const std::int32_t steps = (state.time_limit / seconds) % 10;
    for (std::int32_t i = 0; i < steps; ++i) {
        state.time_limit -= seconds;
        state.score += 10 * seconds;
        if (state.score > state.high_score) state.high_score = state.score;
        draw_time_row(state.time_limit);
        status_line(state, false);
        sleep_ms(100);
    }
}

}  // namespace

void stage_clear_tally(GameState& state) {
    // White on the stage's background, as the status line leaves it: the
    // blank rows wipe whatever lay under the boxes.
    set_foreground(colour::white);
    draw_boxes(state.time_limit);
    sleep_ms(500);
    count_off(state, 100);
    count_off(state, 10);
    count_off(state, 1);
    sleep_ms(1000);
}
