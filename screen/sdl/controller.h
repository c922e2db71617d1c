// Game controllers as keys, by the controller map of screen/controller_map.h.
//
// Controllers come and go while the game runs (SDL's hot-plug, its mapping
// database and SDL_GAMECONTROLLERCONFIG); an unplugged controller releases
// what it held, and a joystick SDL has no mapping for is ignored with one
// line on stderr.
#pragma once

#include <SDL.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "screen/controller_map.h"

// What one controller event does to the held keys and the keyboard buffer.
struct KeyChanges {
    std::vector<std::string> keys;  // typed, oldest first
    std::vector<int> presses;       // PC scancodes going down
    std::vector<int> releases;      // PC scancodes going up
};

// The control of the map an SDL button is, if it is one.
std::optional<PadControl> pad_control_of(SDL_GameControllerButton button);

class SdlControllers {
public:
    ~SdlControllers() { close(); }

    // Device and input events; all others change nothing.
    KeyChanges handle(const SDL_Event& event);
    // The window lost or gained the focus: held keys are cleared, so every
    // controller forgets what it holds (a button still down counts again
    // when it is pressed anew, the stick on its next move).
    void forget_held();
    // Closes every controller.
    void close();
    int open_count() const { return static_cast<int>(open_.size()); }

private:
    // What one controller holds, control by control.
    struct Open {
        SDL_GameController* controller = nullptr;
        std::array<bool, pad_control_count> down{};
    };

    KeyChanges added(int device_index);
    KeyChanges removed(SDL_JoystickID id);
    void joystick_added(int device_index) const;
    // A control going down or up on one controller, with what it means.
    void set(Open& open, PadControl control, bool down, KeyChanges& changes);
    void stick(Open& open, PadControl negative, PadControl positive, Sint16 value, KeyChanges& changes);
    bool held_elsewhere(int scancode) const;

    std::map<SDL_JoystickID, Open> open_;
};
