// How the player's guides (README.md, the manual page) show the controller
// map (screen/controller_map.h): what they call each key, and the rows of
// their tables. The test that checks the guides against the map reads it;
// the game has no use for the names.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "screen/controller_map.h"
#include "screen/scancodes.h"

// What a key is called in the guides: "the arrow keys", "space", "Escape",
// "Y", "a typed space".
inline std::string controller_key_name(const ControllerKey& key) {
    switch (key.scancode) {
        case scancode::up_arrow:
        case scancode::down_arrow:
        case scancode::left_arrow:
        case scancode::right_arrow: return "the arrow keys";
        case scancode::space_bar: return "space";
        case scancode::escape: return "Escape";
        case scancode::y_key: return "Y";
        default: return key.typed == " " ? "a typed space" : "";
    }
}

// The guides' table: a row for each run of controls (first..last, in the
// order of PadControl) that stand for one key, named as README.md and the manual
// page name them.
struct ControllerGuideRow {
    PadControl first, last;
    std::string_view readme;
    std::string_view manual;
};
constexpr std::array<ControllerGuideRow, 5> controller_guide{{
    {PadControl::dpad_up, PadControl::stick_down, "d-pad, left stick", "D-pad, left stick"},
    {PadControl::south, PadControl::south, "south button (A on an Xbox pad)", "South button (A)"},
    {PadControl::east, PadControl::back, "east button (B), Back", "East button (B), Back"},
    {PadControl::north, PadControl::north, "north button (Y)", "North button (Y)"},
    {PadControl::start, PadControl::start, "Start", "Start"},
}};
