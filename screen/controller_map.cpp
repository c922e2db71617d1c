/*
 * Turns a pad control into the scancode it holds and the text it types, the d-pad and stick
 * sharing one arrow for each direction.
 */
#include "screen/controller_map.h"

#include "screen/key_buffer.h"
#include "screen/scancodes.h"

namespace {

// An arrow types code 255 then its scancode, as from the keyboard.
ControllerKey arrow(int code) { return {code, extended_key(code)}; }

}  // namespace

ControllerKey controller_key(PadControl control) {
    switch (control) {
        case PadControl::dpad_up:
        case PadControl::stick_up: return arrow(scancode::up_arrow);
        case PadControl::dpad_down:
        case PadControl::stick_down: return arrow(scancode::down_arrow);
        case PadControl::dpad_left:
        case PadControl::stick_left: return arrow(scancode::left_arrow);
        case PadControl::dpad_right:
        case PadControl::stick_right: return arrow(scancode::right_arrow);
        case PadControl::south: return {scancode::space_bar, " "};
        case PadControl::east:
        case PadControl::back: return {scancode::escape, "\x1b"};
        case PadControl::north: return {scancode::y_key, "Y"};
        // Types the same space as south but holds no key, since HeldKeys ignores -1.
        case PadControl::start: return {-1, " "};
    }
    // Reached only by a value outside the enum: nothing held, nothing typed.
    return {};
}
