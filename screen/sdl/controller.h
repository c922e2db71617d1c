// Game controllers as keys. A controller's buttons and left stick act as the
// keys the game reads, through the same held keys and keyboard buffer, so
// every screen answers a controller without knowing of it:
//
//   d-pad, left stick   the four arrows, held (and typed on each push)
//   south (A)           space, held and typed
//   east (B), back      Escape, held and typed: asks to leave during play,
//                       answers "no" in the quit box, leaves the title
//   north (Y)           Y, typed: answers "yes" in the quit box
//   start               a typed space: starts a game from the title
//
// Controllers come and go while the game runs (SDL's hot-plug, its mapping
// database and SDL_GAMECONTROLLERCONFIG); an unplugged controller releases
// what it held, and a joystick SDL has no mapping for is ignored with one
// line on stderr.
#pragma once

#include <SDL.h>

#include <array>
#include <map>
#include <string>
#include <vector>

// What one controller event does to the held keys and the keyboard buffer.
struct KeyChanges {
    std::vector<std::string> keys;  // typed, oldest first
    std::vector<int> presses;       // PC scancodes going down
    std::vector<int> releases;      // PC scancodes going up
};

// A button's key: the scancode it holds (-1: none) and the key it types
// (empty: none).
struct ControllerKey {
    int scancode = -1;
    std::string typed;
};
ControllerKey controller_button_key(SDL_GameControllerButton button);

// A stick past this far from the centre (of 32767) holds its direction; it
// lets go again only nearer than the release distance, so a stick resting
// near the edge does not chatter.
constexpr int stick_press_distance = 16000;
constexpr int stick_release_distance = 12000;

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
    // What one controller holds: its buttons, then the stick's four directions.
    enum Stick { stick_left = SDL_CONTROLLER_BUTTON_MAX, stick_right, stick_up, stick_down, source_count };
    struct Open {
        SDL_GameController* controller = nullptr;
        std::array<bool, source_count> down{};
    };

    KeyChanges added(int device_index);
    KeyChanges removed(SDL_JoystickID id);
    void joystick_added(int device_index) const;
    // A source going down or up on one controller, with what it means.
    void set(Open& open, int source, bool down, KeyChanges& changes);
    void stick(Open& open, int negative, int positive, Sint16 value, KeyChanges& changes);
    bool held_elsewhere(int scancode) const;

    std::map<SDL_JoystickID, Open> open_;
};
