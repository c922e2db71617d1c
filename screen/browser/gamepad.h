// The page's gamepads as keys, by the same table as the desktop's
// controllers (screen/controller_map.h): the Gamepad API's standard mapping
// names the same buttons. The page looks at each gamepad every few
// milliseconds; what changed between two looks goes into the held keys and
// the keyboard buffer, so no screen knows of gamepads. Plain C++: the page's
// backend hands each look in.
#pragma once

#include <cstdint>

#include "screen/controller_map.h"
#include "screen/pads_held.h"

// One look at a gamepad of the standard mapping: bit i is set while
// buttons[i] is pressed; the left stick's axes go from -1 to 1 (down and
// right positive).
struct GamepadLook {
    std::uint32_t buttons = 0;
    double x = 0;
    double y = 0;
};

// What a look changes, in the order it happened to each control.
using GamepadChanges = KeyChanges;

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
    void stick(int pad, PadControl negative, PadControl positive, double value, GamepadChanges& changes);

    PadsHeld<int> held_;
};
