/*
 * Turns SDL controller events into key changes for the backend to apply. Device events open and
 * close controllers in open_, which is keyed by joystick instance id. Button and stick events from
 * an open controller are mapped to a PadControl and passed to held_, which gathers the resulting
 * changes. The left stick is treated as four more controls, whose earlier state is read back from
 * held_. Events from a controller that is not in open_ change nothing.
 */
#include "screen/sdl/controller.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "screen/program_name.h"

std::optional<PadControl> pad_control_of(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadControl::dpad_up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadControl::dpad_down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadControl::dpad_left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadControl::dpad_right;
        case SDL_CONTROLLER_BUTTON_A: return PadControl::south;
        case SDL_CONTROLLER_BUTTON_B: return PadControl::east;
        case SDL_CONTROLLER_BUTTON_BACK: return PadControl::back;
        case SDL_CONTROLLER_BUTTON_Y: return PadControl::north;
        case SDL_CONTROLLER_BUTTON_START: return PadControl::start;
        default: return std::nullopt;
    }
}

KeyChanges SdlControllers::handle(const SDL_Event& event) {
    switch (event.type) {
        // Both added events carry a device index, while the removed, button and axis events carry
        // an instance id; only the id may be looked up in open_.
        case SDL_JOYDEVICEADDED: joystick_added(event.jdevice.which); return {};
        case SDL_CONTROLLERDEVICEADDED: return added(event.cdevice.which);
        case SDL_CONTROLLERDEVICEREMOVED: return removed(event.cdevice.which);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            KeyChanges changes;
            const auto it = open_.find(event.cbutton.which);
            const auto control = pad_control_of(static_cast<SDL_GameControllerButton>(event.cbutton.button));
            if (it != open_.end() && control)
                held_.set(it->first, *control, event.type == SDL_CONTROLLERBUTTONDOWN, changes);
            return changes;
        }
        case SDL_CONTROLLERAXISMOTION: {
            KeyChanges changes;
            const auto it = open_.find(event.caxis.which);
            if (it == open_.end()) return changes;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stick(it->first, PadControl::stick_left, PadControl::stick_right, event.caxis.value, changes);
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stick(it->first, PadControl::stick_up, PadControl::stick_down, event.caxis.value, changes);
            return changes;
        }
        default: return {};
    }
}

// SDL tells of every joystick; those it has a mapping for come again as
// controllers. The others cannot be read as buttons the game knows.
void SdlControllers::joystick_added(int device_index) const {
    if (SDL_IsGameController(device_index)) return;
    const char* name = SDL_JoystickNameForIndex(device_index);
    std::fprintf(stderr, "%s: no controller mapping for \"%s\", ignored (SDL_GAMECONTROLLERCONFIG can give one)\n",
                 program_name().c_str(), name ? name : "?");
}

KeyChanges SdlControllers::added(int device_index) {
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (!controller) {
        std::fprintf(stderr, "%s: cannot open controller %d, ignored: %s\n", program_name().c_str(), device_index,
                     SDL_GetError());
        return {};
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (open_.contains(id)) {  // one controller told of twice stays open once
        // SDL counts the opens of one controller, so this close undoes only the open above and the
        // pointer already in open_ stays valid.
        SDL_GameControllerClose(controller);
        return {};
    }
    open_[id] = controller;
    return {};
}

KeyChanges SdlControllers::removed(SDL_JoystickID id) {
    KeyChanges changes;
    const auto it = open_.find(id);
    if (it == open_.end()) return changes;
    // The changes go back to the caller, so that a key held as the controller was unplugged does
    // not stay down with nothing left to release it.
    held_.remove(id, changes);
    SDL_GameControllerClose(it->second);
    open_.erase(it);
    return changes;
}

void SdlControllers::stick(SDL_JoystickID id, PadControl negative, PadControl positive, Sint16 value,
                           KeyChanges& changes) {
    // A direction not yet held needs stick_press_distance to be pushed; one already held lasts
    // until the stick is nearer than stick_release_distance. Two thresholds keep a stick that
    // trembles around one of them from pressing and releasing over and over.
    auto direction = [&](PadControl control, int distance) {
        const bool was = held_.down(id, control);
        held_.set(id, control, distance >= (was ? stick_release_distance : stick_press_distance), changes);
    };
    // How far the stick is out on each side; the side it left is let go
    // before the other is pushed, so a flick across the centre between two
    // events never leaves both held.
    const int out_negative = value < 0 ? -static_cast<int>(value) : 0;
    const int out_positive = value > 0 ? static_cast<int>(value) : 0;
    // From 20000 to -20000, the positive side is first given distance 0, then the negative side
    // 20000. At value 0 both sides get 0.
    if (value < 0) {
        direction(positive, out_positive);
        direction(negative, out_negative);
    } else {
        direction(negative, out_negative);
        direction(positive, out_positive);
    }
}

// Reports no changes: the backend calls this just after clearing its own held keys, so both forget
// together.
void SdlControllers::forget_held() { held_.forget(); }

void SdlControllers::close() {
    for (auto& [id, controller] : open_) SDL_GameControllerClose(controller);
    open_.clear();
    held_ = {};
}
