// A small play screen drawn by hand for the screens that go over one: the
// score row, the rail, the hoist lowered to row 15 with its open claws round
// a letter, letters and blocks in their colours, the truck, the depot, the
// road and the time row.
#pragma once

#include <string>

#include "game/game_state.h"
#include "screen/screen.h"
#include "screens/letter_colour.h"

namespace sample_play_screen {

inline void put(int row, int column, int foreground, const std::string& text) {
    move_cursor(row, column);
    set_foreground(foreground);
    print_text(text, false);
}

inline void letter(int row, int column, char code) { put(row, column, letter_colour(code), std::string(1, code)); }

inline void draw(int background) {
    set_colours(15, background);
    move_cursor(1, 1);
    print_text(std::string(1200, ' '), false);
    put(2, 2, 15, "Score  00000120");
    put(2, 21, 15, " Hi-Score  00001000");
    put(3, 1, 7, std::string(40, '\xc4'));
    // The hoist at column 20 with its claws at row 15.
    put(4, 18, 8, "  \xb3  ");
    for (int row = 5; row <= 13; ++row) put(row, 19, 8, " \xb3 ");
    put(14, 19, 7, "\xda\xc1\xbf");
    put(15, 19, 7, "/");
    put(15, 21, 7, "\\");
    letter(15, 20, 'G');
    // Letters and blocks, some under the middle of the field.
    letter(16, 14, 'C');
    letter(16, 26, 'Q');
    letter(14, 25, 'E');
    letter(16, 20, 'M');
    letter(17, 14, 'A');
    letter(20, 8, 'B');
    letter(24, 30, 'D');
    letter(9, 36, 'J');
    put(15, 15, 0, "*");
    put(16, 16, 0, "**");
    put(13, 26, 0, "*");
    put(24, 6, 0, "*");
    // The truck waiting at column 10, the depot, the road, the time row.
    put(25, 10, 15, " __");
    put(25, 13, 11, "\xdb");
    put(26, 10, 0, " O O");
    put(22, 37, 6, "\xdc\xdc\xdc\xdc");
    for (int row = 23; row <= 26; ++row) put(row, 38, 6, "\xdb\xdb\xdb");
    put(27, 1, 8, std::string(40, '\xdf'));
    put(29, 2, 15, "Time 045");
    put(29, 32, 15, "Stage 03");
    set_foreground(15);
}

// The game-state record that goes with the screen above, so that a status
// line drawn over it draws it as it is.
inline GameState state(int background) {
    GameState s;
    s.score = 120;
    s.high_score = 1000;
    s.time_limit = 45;
    s.stage_number = 3;
    s.seconds_per_delivery = 7;
    s.letter_count = 9;
    s.next_letter = 'A';
    s.background_colour = background;
    s.time_colour = 15;
    return s;
}

}  // namespace sample_play_screen
