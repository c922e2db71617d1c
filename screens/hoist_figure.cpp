#include "game/play_field.h"
#include "screen/screen.h"
#include "screens/figures.h"
#include "screens/layout.h"
#include "screens/letter_colour.h"

namespace {

constexpr int trolley_row = field::trolley_row;
constexpr int cable_colour = colour::dark_grey;
constexpr int head_colour = colour::light_grey;

const char arrows_line[] = {' ', 27, static_cast<char>(179), 26, ' ', 0};                              // " ←│→ "
const char trolley_line[] = {' ', ' ', static_cast<char>(179), ' ', ' ', 0};                           // "  │  "
const char cable_line[] = {' ', static_cast<char>(179), ' ', 0};                                       // " │ "
const char head_line[] = {static_cast<char>(218), static_cast<char>(193), static_cast<char>(191), 0};  // "┌┴┐"

void put(int row, int column, const char* text) {
    move_cursor(row, column);
    print_text(text, false);
}

}  // namespace

void hoist_figure(int column, int row, int previous_column, int previous_row, int carrying, int carried_code) {
    const bool at_top = row == field::hoist_top_row;
    const bool moved_up = row < previous_row;
    const bool moved_right = column > previous_column;
    const bool moved_left = column < previous_column;

    // The trolley under the rail, with arrows while the hoist can travel,
    // and the cable down to the head.
    set_foreground(cable_colour);
    put(trolley_row, column - 2, at_top ? arrows_line : trolley_line);
    for (int cable = trolley_row + 1; cable <= row - 2; ++cable) put(cable, column - 1, cable_line);

    // Going up, the old head's middle is now between the claws.
    set_foreground(head_colour);
    if (moved_up) put(previous_row - 1, previous_column, " ");
    put(row - 1, column - 1, head_line);
    if (moved_right) put(row - 1, column - 2, " ");
    if (moved_left) put(row - 1, column + 2, " ");

    // Open claws leave the cell between them alone; closed ones hold the item.
    if (carrying) {
        put(row, column - 1, "\\");
        set_foreground(item_colour(carried_code));
        print_text(character(carried_code), false);
        set_foreground(head_colour);
        print_text("/", false);
    } else {
        put(row, column - 1, "/");
        put(row, column + 1, "\\");
    }

    // Blank what the old claws left behind.
    if (moved_right) {
        put(row, column - 2, " ");
        if (!carrying) put(row, column, " ");
    }
    if (moved_left) {
        put(row, column + 2, " ");
        if (!carrying) put(row, column, " ");
    }
    if (moved_up) {
        put(previous_row, column - 1, " ");
        put(previous_row, column + 1, " ");
        if (carrying) put(previous_row, column, " ");
    }
}
