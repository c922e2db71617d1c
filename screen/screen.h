// The character screen and input services: everything the game asks of its
// host. A 40x30 grid of code page 437 cells, a keyboard buffer of typed keys,
// the held state of keys by PC scancode, a clock, pauses and random numbers.
//
// Every other folder of the game talks to the platform through these calls
// only. They work on the services of whichever backend the program chose
// (screen/backend.h): the one its screen opener installs when open_screen
// runs (the SDL window, the web page), or a HeadlessScreen (tests). No call
// reports a failure to the game.
#pragma once

#include <string>
#include <string_view>

#include "screen/grid_size.h"

// The sixteen colours of the VGA palette, by the index set_colours takes.
namespace colour {
constexpr int black = 0;
constexpr int blue = 1;
constexpr int green = 2;
constexpr int cyan = 3;
constexpr int red = 4;
constexpr int magenta = 5;
constexpr int brown = 6;
constexpr int light_grey = 7;
constexpr int dark_grey = 8;
constexpr int light_blue = 9;
constexpr int light_green = 10;
constexpr int light_cyan = 11;
constexpr int light_red = 12;
constexpr int light_magenta = 13;
constexpr int yellow = 14;
constexpr int white = 15;
}  // namespace colour

// Opens the picture_width x picture_height (320x240) display: full screen when asked, else a window titled
// with the program's name. All cells blank in white on black.
void open_screen(bool full_screen);
// Blanks every cell in the current colours and homes the cursor. The grid
// is always grid_columns by grid_rows (40x30); any other size asked for is ignored.
void set_grid(int columns, int rows);
void hide_pointer();

void set_colours(int foreground, int background);
void set_foreground(int foreground);
// Rows 1-30, columns 1-40; a position off the grid is ignored.
void move_cursor(int row, int column);
// Prints every byte of the text; with new_line, codes 13 and 10 follow it.
void print_text(std::string_view text, bool new_line);
// The code last printed in a cell (32 when blank), 0 off the grid.
int read_cell(int row, int column);
// Background * 256 + foreground of a cell, 0 off the grid.
int read_cell_colours(int row, int column);

// The oldest typed key: "" when none waits, one byte for a character,
// 255 followed by a scancode for a key without one.
std::string read_key();
// Whether the key with this PC scancode is down (or was tapped since the
// last call for it).
bool key_held(int scancode);
// Forgets the keys pressed so far: their taps, and a key still down from
// then counts as held only once it has been let go and pressed again. Play
// calls it as it begins, so that the key that ended the screen before (the
// title, the instructions) does not also move the hoist.
void forget_keys_so_far();

// Waits, while the keyboard keeps being read and the picture kept up to date.
void sleep_ms(int milliseconds);
// The pause of a loop that waits for a key. As sleep_ms; but when nothing
// happened since the last pause (no key read, no cell changed), the loop's
// passes change nothing until a key comes, so the pause may last until one
// arrives instead of waking to look. The headless screen never stretches it.
void key_wait_ms(int milliseconds);
// Monotonic seconds since a fixed origin.
double clock_seconds();
void seed_random(int seed);
// Uniform in [0, 1).
double random_unit();

// Closes the display and ends the process with this code.
[[noreturn]] void end_program(int code);
