// Game controllers as keys, by the controller map of screen/controller_map.h.
//
// Controllers come and go while the game runs (SDL's hot-plug, its mapping
// database and SDL_GAMECONTROLLERCONFIG); an unplugged controller releases
// what it held, and a joystick SDL has no mapping for is ignored with one
// line on stderr.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>

#include "screen/controller_map.h"
#include "screen/pads_held.h"

// The control of the map an SDL button is, if it is one.
std::optional<PadControl> pad_control_of(SDL_GameControllerButton button);

class SdlControllers {
public:
    ~SdlControllers() { close(); }

    // Device and input events (what one does to the held keys and the
    // keyboard buffer); all others change nothing.
    KeyChanges handle(const SDL_Event& event);
    // The window lost or gained the focus: held keys are cleared, so every
    // controller forgets what it holds (a button still down counts again
    // when it is pressed anew, the stick on its next move).
    void forget_held();
    // Closes every controller.
    void close();
    int open_count() const { return static_cast<int>(open_.size()); }

private:
    KeyChanges added(int device_index);
    KeyChanges removed(SDL_JoystickID id);
    void joystick_added(int device_index) const;
    void stick(SDL_JoystickID id, PadControl negative, PadControl positive, Sint16 value, KeyChanges& changes);

    std::map<SDL_JoystickID, SDL_GameController*> open_;
    PadsHeld<SDL_JoystickID> held_;
};
