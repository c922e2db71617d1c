// What a backend's event does to the keyboard buffer and the held keys: a
// key pressed, let go or typed on the keyboard, a touch control, a game
// controller, the window losing the focus. Every backend translates its
// platform's events into this one record and applies it to its Services.
#pragma once

#include <string>
#include <vector>

struct Services;

struct KeyChanges {
    std::vector<std::string> keys;  // for the keyboard buffer, oldest first
    std::vector<int> presses;       // PC scancodes going down
    std::vector<int> releases;      // PC scancodes going up
    bool clear_held = false;        // a key let go elsewhere is never reported up: all are

    // Puts the keys into the buffer and presses and lets go of the held keys
    // (pressed at `now`, on the screen's clock), then forgets every held key
    // if asked to.
    void apply(Services& services, double now) const;
    bool empty() const { return keys.empty() && presses.empty() && releases.empty() && !clear_held; }
};
