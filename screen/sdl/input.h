// What one SDL event means to the character screen: keys for the keyboard
// buffer, a key going down or up by PC scancode, held keys to forget, the
// window/full-screen toggle, or a picture to redraw. A pure function of the
// event, so the whole keyboard mapping can be tested with made-up events.
#pragma once

#include <SDL.h>

#include "screen/key_changes.h"

// Its key changes (held keys cleared when the focus is lost or gained), and
// what the window does.
struct InputAction : KeyChanges {
    bool toggle_full_screen = false;
    bool redraw = false;  // exposed or resized: the picture must be shown again
};

InputAction translate_event(const SDL_Event& event);

// The PC set-1 scancode of a physical key (the keypad's 8, 2, 4 and 6 give
// the arrows' 72, 80, 75 and 77), or -1 for a key the PC keyboard lacks.
int pc_scancode(SDL_Scancode scancode);

// The code read_key gives after 255 for a key without a character (arrows,
// Home ... Delete, F1-F12, and the keypad with Num Lock off), or -1.
int extended_key_code(const SDL_Keysym& key);
