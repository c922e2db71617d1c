// The page's gamepads as keys, by the same table as the desktop's
// controllers (screen/controller_map.h): the Gamepad API's standard mapping
// names the same buttons. The page looks at each gamepad every few
// milliseconds; what changed between two looks goes into the held keys and
// the keyboard buffer, so no screen knows of gamepads. Plain C++: the page's
// backend hands each look in.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "screen/controller_map.h"

// One look at a gamepad of the standard mapping: bit i is set while
// buttons[i] is pressed; the left stick's axes go from -1 to 1 (down and
// right positive).
struct GamepadLook {
    std::uint32_t buttons = 0;
    double x = 0;
    double y = 0;
};

// What a look changes, in the order it happened to each control.
struct GamepadChanges {
    std::vector<std::string> keys;  // typed, oldest first
    std::vector<int> presses;       // PC scancodes going down
    std::vector<int> releases;      // PC scancodes going up
};

// The standard mapping's button index of a control; -1 for the stick's
// directions, which are axes 0 and 1.
int standard_button(PadControl control);

class BrowserGamepads {
public:
    // The gamepad numbered `pad` looks like this now.
    GamepadChanges look(int pad, const GamepadLook& now);
    // The gamepad is gone: what it held is let go.
    GamepadChanges gone(int pad);

private:
    using Down = std::array<bool, pad_control_count>;
    void set(int pad, Down& down, PadControl control, bool now, GamepadChanges& changes);
    void stick(int pad, Down& down, PadControl negative, PadControl positive, double value, GamepadChanges& changes);
    bool held_elsewhere(int pad, PadControl control, int scancode) const;

    std::map<int, Down> pads_;
};
