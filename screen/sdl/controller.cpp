#include "screen/sdl/controller.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "screen/program_name.h"

namespace {

// The PC scancodes of the arrows, and the key an arrow types: code 255 then
// its scancode, as from the keyboard.
constexpr int up_arrow = 72, down_arrow = 80, left_arrow = 75, right_arrow = 77;
constexpr int space_bar = 57, escape_key = 1, y_key = 21;

ControllerKey arrow(int scancode) { return {scancode, std::string{'\xff', static_cast<char>(scancode)}}; }

}  // namespace

ControllerKey controller_button_key(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return arrow(up_arrow);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return arrow(down_arrow);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return arrow(left_arrow);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return arrow(right_arrow);
        case SDL_CONTROLLER_BUTTON_A: return {space_bar, " "};
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: return {escape_key, "\x1b"};
        case SDL_CONTROLLER_BUTTON_Y: return {y_key, "Y"};
        case SDL_CONTROLLER_BUTTON_START: return {-1, " "};
        default: return {};
    }
}

namespace {

ControllerKey source_key(int source) {
    if (source < SDL_CONTROLLER_BUTTON_MAX) return controller_button_key(static_cast<SDL_GameControllerButton>(source));
    static constexpr int stick_arrows[4] = {left_arrow, right_arrow, up_arrow, down_arrow};
    return arrow(stick_arrows[source - SDL_CONTROLLER_BUTTON_MAX]);
}

}  // namespace

KeyChanges SdlControllers::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYDEVICEADDED: joystick_added(event.jdevice.which); return {};
        case SDL_CONTROLLERDEVICEADDED: return added(event.cdevice.which);
        case SDL_CONTROLLERDEVICEREMOVED: return removed(event.cdevice.which);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            KeyChanges changes;
            const auto it = open_.find(event.cbutton.which);
            if (it != open_.end() && event.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
                set(it->second, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN, changes);
            return changes;
        }
        case SDL_CONTROLLERAXISMOTION: {
            KeyChanges changes;
            const auto it = open_.find(event.caxis.which);
            if (it == open_.end()) return changes;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stick(it->second, stick_left, stick_right, event.caxis.value, changes);
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stick(it->second, stick_up, stick_down, event.caxis.value, changes);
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
        SDL_GameControllerClose(controller);
        return {};
    }
    open_[id].controller = controller;
    return {};
}

KeyChanges SdlControllers::removed(SDL_JoystickID id) {
    KeyChanges changes;
    const auto it = open_.find(id);
    if (it == open_.end()) return changes;
    for (int source = 0; source < source_count; ++source) set(it->second, source, false, changes);
    SDL_GameControllerClose(it->second.controller);
    open_.erase(it);
    return changes;
}

bool SdlControllers::held_elsewhere(int scancode) const {
    for (const auto& [id, open] : open_)
        for (int source = 0; source < source_count; ++source)
            if (open.down[static_cast<std::size_t>(source)] && source_key(source).scancode == scancode) return true;
    return false;
}

void SdlControllers::set(Open& open, int source, bool down, KeyChanges& changes) {
    bool& was = open.down[static_cast<std::size_t>(source)];
    if (was == down) return;
    was = down;
    const ControllerKey key = source_key(source);
    if (down) {
        if (key.scancode >= 0) changes.presses.push_back(key.scancode);
        if (!key.typed.empty()) changes.keys.push_back(key.typed);
    } else if (key.scancode >= 0 && !held_elsewhere(key.scancode)) {
        // The d-pad and the stick, or two controllers, may hold one arrow together.
        changes.releases.push_back(key.scancode);
    }
}

void SdlControllers::stick(Open& open, int negative, int positive, Sint16 value, KeyChanges& changes) {
    auto direction = [&](int source, int distance) {
        const bool was = open.down[static_cast<std::size_t>(source)];
        set(open, source, distance >= (was ? stick_release_distance : stick_press_distance), changes);
    };
    // How far the stick is out on each side; the side it left is let go
    // before the other is pushed, so a flick across the centre between two
    // events never leaves both held.
    const int out_negative = value < 0 ? -static_cast<int>(value) : 0;
    const int out_positive = value > 0 ? static_cast<int>(value) : 0;
    if (value < 0) {
        direction(positive, out_positive);
        direction(negative, out_negative);
    } else {
        direction(negative, out_negative);
        direction(positive, out_positive);
    }
}

void SdlControllers::forget_held() {
    for (auto& [id, open] : open_) open.down.fill(false);
}

void SdlControllers::close() {
    for (auto& [id, open] : open_) SDL_GameControllerClose(open.controller);
    open_.clear();
}
