// What every controller holds, control by control, and the keys a control
// going down or up presses, types and lets go by the controller map
// (screen/controller_map.h). Shared by the SDL window's controllers and the
// page's gamepads, each keyed by its own name for a controller.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "screen/controller_map.h"
#include "screen/key_changes.h"

template <class Pad>
class PadsHeld {
public:
    bool down(const Pad& pad, PadControl control) const {
        const auto it = pads_.find(pad);
        return it != pads_.end() && it->second[index_of(control)];
    }

    // The control of this controller is down or up now.
    void set(const Pad& pad, PadControl control, bool now, KeyChanges& changes) {
        bool& was = pads_[pad][index_of(control)];
        if (was == now) return;
        was = now;
        const ControllerKey key = controller_key(control);
        if (now) {
            if (key.scancode >= 0) changes.presses.push_back(key.scancode);
            if (!key.typed.empty()) changes.keys.push_back(key.typed);
        } else if (key.scancode >= 0 && !held_by_any(key.scancode)) {
            // The d-pad and the stick, or two controllers, may hold one arrow together.
            changes.releases.push_back(key.scancode);
        }
    }

    // The controller is gone: what it held is let go.
    void remove(const Pad& pad, KeyChanges& changes) {
        if (!pads_.contains(pad)) return;
        for (int c = 0; c < pad_control_count; ++c) set(pad, static_cast<PadControl>(c), false, changes);
        pads_.erase(pad);
    }

    // Every controller forgets what it holds, letting go of nothing (the
    // held keys were cleared): a control still down counts again when it
    // goes down anew.
    void forget() {
        for (auto& [pad, down] : pads_) down.fill(false);
    }

private:
    static std::size_t index_of(PadControl control) { return static_cast<std::size_t>(control); }

    bool held_by_any(int scancode) const {
        for (const auto& [pad, down] : pads_)
            for (int c = 0; c < pad_control_count; ++c)
                if (down[static_cast<std::size_t>(c)] &&
                    controller_key(static_cast<PadControl>(c)).scancode == scancode)
                    return true;
        return false;
    }

    std::map<Pad, std::array<bool, pad_control_count>> pads_;
};
