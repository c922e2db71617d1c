#include "screen/browser/gamepad.h"

#include <cmath>

namespace {

constexpr double stick_full = 32767;

constexpr std::array<PadControl, 9> buttons_read = {
    PadControl::dpad_up, PadControl::dpad_down, PadControl::dpad_left, PadControl::dpad_right, PadControl::south,
    PadControl::east,    PadControl::back,      PadControl::north,     PadControl::start,
};

std::size_t index_of(PadControl control) { return static_cast<std::size_t>(control); }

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
    Down& down = pads_[pad];
    for (const PadControl control : buttons_read)
        set(pad, down, control, ((now.buttons >> standard_button(control)) & 1u) != 0, changes);
    stick(pad, down, PadControl::stick_left, PadControl::stick_right, now.x, changes);
    stick(pad, down, PadControl::stick_up, PadControl::stick_down, now.y, changes);
    return changes;
}

GamepadChanges BrowserGamepads::gone(int pad) {
    GamepadChanges changes;
    const auto it = pads_.find(pad);
    if (it == pads_.end()) return changes;
    Down& down = it->second;
    for (int c = 0; c < pad_control_count; ++c) set(pad, down, static_cast<PadControl>(c), false, changes);
    pads_.erase(it);
    return changes;
}

// A stick holds a direction once it is pushed past the press distance, and
// lets go only back inside the release distance.
void BrowserGamepads::stick(int pad, Down& down, PadControl negative, PadControl positive, double value,
                            GamepadChanges& changes) {
    const double at = value * stick_full;
    const auto held = [&](PadControl control, double towards) {
        return down[index_of(control)] ? towards > stick_release_distance : towards >= stick_press_distance;
    };
    const bool neg = held(negative, -at), pos = held(positive, at);
    set(pad, down, negative, neg, changes);
    set(pad, down, positive, pos, changes);
}

void BrowserGamepads::set(int pad, Down& down, PadControl control, bool now, GamepadChanges& changes) {
    bool& was = down[index_of(control)];
    if (was == now) return;
    was = now;
    const ControllerKey key = controller_key(control);
    if (now) {
        if (!key.typed.empty()) changes.keys.push_back(key.typed);
        if (key.scancode >= 0) changes.presses.push_back(key.scancode);
    } else if (key.scancode >= 0 && !held_elsewhere(pad, control, key.scancode)) {
        changes.releases.push_back(key.scancode);
    }
}

// Whether another control, of this gamepad or another, still holds the key.
bool BrowserGamepads::held_elsewhere(int pad, PadControl control, int scancode) const {
    for (const auto& [other, down] : pads_)
        for (int c = 0; c < pad_control_count; ++c)
            if (down[static_cast<std::size_t>(c)] && !(other == pad && c == static_cast<int>(control)) &&
                controller_key(static_cast<PadControl>(c)).scancode == scancode)
                return true;
    return false;
}
