// What a browser KeyboardEvent means to the character screen, by the same
// rules as the SDL window: held keys by PC scancode from the physical key
// (KeyboardEvent.code, through the shared usage table), typed characters in
// code page 437 and keys without a character as 255 and a code for the
// keyboard buffer. Plain C++: the page's backend hands the event's fields in.
#pragma once

#include <string>

#include "screen/key_changes.h"

struct BrowserKeyEvent {
    std::string code;  // the physical key, as KeyboardEvent.code ("KeyA", "ArrowUp")
    std::string key;   // what it means, as KeyboardEvent.key ("a", "Enter", "Dead")
    bool alt = false;
    bool ctrl = false;
    bool meta = false;
    bool repeat = false;
};

// Its key changes, and whether it asks for full screen.
struct BrowserKeyAction : KeyChanges {
    bool toggle_full_screen = false;
};

BrowserKeyAction browser_key_down(const BrowserKeyEvent& event);
// The PC scancode going up, or -1.
int browser_key_up(const std::string& code);
