#include "screens/backdrop.h"

#include <string>

#include "game/play_field.h"
#include "screen/screen.h"
#include "screens/layout.h"

namespace {

constexpr int keep = -1;  // the stage's own background

// One print of the scenery in both colours.
struct SceneryStep {
    int row;
    int column;
    int foreground;
    int background;  // keep: the stage colour
    std::string text;
};

// The rail the hoist runs under, the depot the truck drives into at the
// right edge, and the road under the truck's wheels.
const SceneryStep scenery[] = {
    {field::rail_row, field::hoist_leftmost, colour::light_grey, keep,
     character(218) + repeat(194, 29) + character(191)},                          // ┌┬┬…┬┐
    {22, 37, colour::light_grey, keep, character(222) + repeat(219, 3)},          // ▐███
    {23, 38, colour::light_grey, colour::dark_grey, repeat(220, 3)},              // ▄▄▄
    {24, 38, colour::dark_grey, colour::light_grey, " " + character(206) + " "},  // the door ╬
    {25, 38, colour::light_grey, colour::white, repeat(219, 3)},
    {26, 38, colour::light_grey, colour::white, repeat(219, 3)},
    {27, 1, colour::dark_grey, colour::blue, repeat(178, grid_columns)},  // ▓ the road
};

}  // namespace

int stage_colour(int stage_number) {
    constexpr int by_remainder[5] = {colour::green, colour::light_blue, colour::brown, colour::blue, colour::magenta};
    return by_remainder[((stage_number % 5) + 5) % 5];
}

void stage_backdrop(GameState& state, int stage_number) {
    const int background = stage_colour(stage_number);
    state.background_colour = background;
    state.time_colour = background;

    set_colours(colour::white, background);
    move_cursor(1, 1);
    print_text(repeat(' ', grid_columns * grid_rows), false);

    for (const SceneryStep& step : scenery) {
        set_colours(step.foreground, step.background == keep ? background : step.background);
        move_cursor(step.row, step.column);
        print_text(step.text, false);
    }

    set_colours(colour::white, background);
}
