/*
 * Turns each full look at a gamepad into the changes since the look before. look() feeds the
 * buttons and then both stick axes into held_, which keeps what each numbered pad holds between
 * calls; gone() lets go of what a departed pad held. The looks at one pad must therefore arrive in
 * order.
 */
#include "screen/browser/gamepad.h"

#include <cmath>

namespace {

constexpr double stick_full = 32767;

constexpr std::array<PadControl, 9> buttons_read = {
    PadControl::dpad_up, PadControl::dpad_down, PadControl::dpad_left, PadControl::dpad_right, PadControl::south,
    PadControl::east,    PadControl::back,      PadControl::north,     PadControl::start,
};

}  // namespace

int standard_button(PadControl control) {
    switch (control) {
        case PadControl::south: return 0;
        case PadControl::east: return 1;
        case PadControl::north: return 3;
        case PadControl::back: return 8;
        case PadControl::start: return 9;
        case PadControl::dpad_up: return 12;
        case PadControl::dpad_down: return 13;
        case PadControl::dpad_left: return 14;
        case PadControl::dpad_right: return 15;
        default: return -1;
    }
}

GamepadChanges BrowserGamepads::look(int pad, const GamepadLook& now) {
    GamepadChanges changes;
    for (const PadControl control : buttons_read)
        held_.set(pad, control, ((now.buttons >> standard_button(control)) & 1u) != 0, changes);
    stick(pad, PadControl::stick_left, PadControl::stick_right, now.x, changes);
    stick(pad, PadControl::stick_up, PadControl::stick_down, now.y, changes);
    return changes;
}

GamepadChanges BrowserGamepads::gone(int pad) {
    GamepadChanges changes;
    held_.remove(pad, changes);
    return changes;
}

// A stick holds a direction once it is pushed past the press distance, and
// lets go only back inside the release distance.
void BrowserGamepads::stick(int pad, PadControl negative, PadControl positive, double value, GamepadChanges& changes) {
    // Brings the axis into the units of the two distances: 0.5 becomes 16383.5. Negated, it serves
    // the opposite direction by the same test.
    const double at = value * stick_full;
    const auto held = [&](PadControl control, double towards) {
        return held_.down(pad, control) ? towards > stick_release_distance : towards >= stick_press_distance;
    };
    const bool neg = held(negative, -at), pos = held(positive, at);
    held_.set(pad, negative, neg, changes);
    held_.set(pad, positive, pos, changes);
}
