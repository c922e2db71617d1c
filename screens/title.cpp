#include "screens/title.h"

#include "screen/screen.h"
#include "screens/layout.h"
#include "screens/score_row.h"
#include "screens/title_banner.h"

namespace {

constexpr std::string_view prompt = "            press space key";
// Right-aligned so that it ends in column 39 of the bottom text row.
constexpr std::string_view credit = "              (c) 2026 ZARNO developers";

void empty_lines(int count) {
    for (int i = 0; i < count; ++i) print_text("", true);
}

void draw_title(const GameState& state) {
    // The whole screen blank in light blue; the last cell leaves a line
    // break pending, which the next cursor move cancels.
    set_colours(colour::white, colour::light_blue);
    move_cursor(1, 1);
    print_text(repeat(32, grid_columns * grid_rows), false);

    set_foreground(colour::white);
    draw_score_row(state.score, state.high_score);

    move_cursor(1, 1);
    empty_lines(8);
    for (std::string_view row : title_banner) print_text(row, true);
    empty_lines(9);
    print_text(prompt, true);
    empty_lines(5);
    print_text(credit, false);
}

}  // namespace

void title_screen(const GameState& state, std::int32_t& quit_request) {
    draw_title(state);

    // Only space and Escape end the wait; every other key is read and
    // thrown away.
    const std::string ends{"\x1b "};
    for (;;) {
        const std::string key = read_key();
        quit_request = key == "\x1b" ? yes : no;
        key_wait_ms(10);
        if (!key.empty() && ends.find(key) != std::string::npos) return;
    }
}
