// The character screen's keyboard contract, by number: the PC set-1
// scancodes of the keys the game holds down, which are also the codes
// read_key gives after 255 for the same keys, and the code of a request to
// close the window. Every backend maps its own keys onto these; the game,
// the tests, the replays and the benchmarks name keys only through them.
#pragma once

namespace scancode {

// Held during play (key_held). The keypad's 4, 6, 8 and 2 report the arrows.
constexpr int left_arrow = 0x4B;   // 75
constexpr int right_arrow = 0x4D;  // 77
constexpr int up_arrow = 0x48;     // 72
constexpr int down_arrow = 0x50;   // 80
constexpr int space_bar = 0x39;    // 57
// Held by a game controller's buttons (controller_map.h), beside the typed key.
constexpr int escape = 0x01;  // 1
constexpr int y_key = 0x15;   // 21

// What follows 255 in read_key when the window is asked to close: a key
// without a character that no screen of the game acts on.
constexpr int close_request = 0x6B;  // 107

}  // namespace scancode
