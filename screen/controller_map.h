// What a game controller does in the game: its buttons and left stick act
// as the keys the game reads, through the same held keys and keyboard
// buffer, so every screen answers a controller without knowing of it.
// Every backend with controllers (the SDL window; the page's gamepads)
// reads them through this one table, and the player's guides (README.md,
// the manual page) show it, checked against it by a test
// (tests/controller_guide.h names its keys as the guides do).
#pragma once

#include <string>

// The controls the game reads, by their place on a standard controller
// (SDL's names; the browser's standard gamepad has the same).
enum class PadControl {
    dpad_up,
    dpad_down,
    dpad_left,
    dpad_right,
    stick_left,
    stick_right,
    stick_up,
    stick_down,
    south,  // A on an Xbox pad
    east,   // B
    back,
    north,  // Y
    start,
};
constexpr int pad_control_count = static_cast<int>(PadControl::start) + 1;

// A control's key: the PC scancode it holds (-1: none) and the key it types
// into the keyboard buffer (empty: none).
struct ControllerKey {
    int scancode = -1;
    std::string typed;
    bool operator==(const ControllerKey&) const = default;
};

//   d-pad, left stick   the four arrows, held (and typed on each push)
//   south (A)           space, held and typed
//   east (B), back      Escape, held and typed: asks to leave during play,
//                       answers "no" in the quit box, leaves the title
//   north (Y)           Y, typed: answers "yes" in the quit box
//   start               a typed space: starts a game from the title
ControllerKey controller_key(PadControl control);

// A stick past this far from the centre (of 32767) holds its direction; it
// lets go again only nearer than the release distance, so a stick resting
// near the edge does not chatter.
constexpr int stick_press_distance = 16000;
constexpr int stick_release_distance = 12000;
