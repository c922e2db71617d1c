/*
 * Draws the truck as two rows of four cells, tail first. The bed cells are chosen from the load
 * and its side, and put_cell clips each cell on its own, so the truck can be partly in view.
 */
#include "game/play_field.h"
#include "screen/screen.h"
#include "screens/figures.h"
#include "screens/layout.h"
#include "screens/letter_colour.h"

namespace {

constexpr int body_row = field::truck_row;
constexpr int wheel_row = field::wheel_row;
constexpr int last_column = field::truck_last_column;
constexpr int empty_bed = field::empty_bed;
constexpr int cab = 219;
constexpr int cab_colour = colour::light_cyan;
constexpr int wheel_colour = colour::black;

bool is_letter(int code) { return code >= 'A' && code <= 'Z'; }

int body_colour(int code) {
    if (code == cab) return cab_colour;
    return is_letter(code) ? letter_colour(code) : colour::white;
}

void put_cell(int row, int column, int colour, int code) {
    // With the tail at column -1, only the right bed and the cab show, at columns 1 and 2.
    if (column < 1 || column > last_column) return;
    move_cursor(row, column);
    set_foreground(colour);
    print_text(character(code), false);
}

}  // namespace

void truck_figure(int column, int load, int load_side) {
    const bool loaded = load > field::blank;
    const int left_bed = loaded && load_side == 1 ? load : empty_bed;
    // A side other than 0 or 1 leaves both bed cells empty, even with a load.
    const int right_bed = loaded && load_side == 0 ? load : empty_bed;

    // The blank tail cell wipes what the last image left as the truck moves on.
    const int body[4] = {32, left_bed, right_bed, cab};
    // The wheels sit two cells apart, so after a move of one column to the right the blanks land
    // on the old wheels.
    const int wheels[4] = {32, 'O', 32, 'O'};
    for (int i = 0; i < 4; ++i) put_cell(body_row, column + i, body_colour(body[i]), body[i]);
    for (int i = 0; i < 4; ++i) put_cell(wheel_row, column + i, wheel_colour, wheels[i]);
}
