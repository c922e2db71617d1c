// Small helpers for the tests of the play rules: keys by scancode, items put
// straight onto the screen, and the random numbers that steer the scatter
// and the truck's stop to a chosen cell.
#pragma once

#include <string>

#include "game/scatter.h"
#include "screen/scancodes.h"
#include "screen/screen.h"
#include "tests/support/headless.h"

namespace play {

constexpr int left_key = scancode::left_arrow;
constexpr int right_key = scancode::right_arrow;
constexpr int up_key = scancode::up_arrow;
constexpr int down_key = scancode::down_arrow;
constexpr int space_key = scancode::space_bar;

// Held keys as a set of bits.
enum Keys : unsigned { none = 0, left = 1, right = 2, up = 4, down = 8, space = 16 };

// Holds exactly the keys in the set, lets go of the others.
inline void hold_keys(HeadlessScreen& screen, unsigned keys) {
    const struct {
        unsigned bit;
        int scancode;
    } all[] = {{left, left_key}, {right, right_key}, {up, up_key}, {down, down_key}, {space, space_key}};
    for (const auto& k : all) {
        if (keys & k.bit) {
            screen.state().held.press(k.scancode, screen.time());
        } else {
            screen.state().held.release(k.scancode);
        }
    }
}

inline void put_code(int row, int column, int code) {
    move_cursor(row, column);
    print_text(std::string(1, static_cast<char>(code)), false);
}

// The random number that makes the scatter pick this column or row, and
// the one that makes a new truck take this stop mark.
inline double column_number(int column) { return (column - scatter_left + 0.5) / (scatter_right - scatter_left + 1); }
inline double row_number(int row) { return (row - scatter_top + 0.5) / (scatter_bottom - scatter_top + 1); }
inline double stop_number(int stop_mark) { return (stop_mark - 3 + 0.5) / 30.0; }

}  // namespace play
