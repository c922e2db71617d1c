// The keyboard tables every backend shares, keyed by the USB HID usage id of
// a physical key (page 7): SDL's scancodes are these ids, and the browser's
// KeyboardEvent.code names one each.
#pragma once

#include <string_view>

// The usage ids of the keys the tables know (USB HID usage tables, keyboard
// page), by name: key_usage::up is the up arrow, for a backend whose
// platform names keys otherwise.
namespace key_usage {

enum Usage : int {
    a = 4,
    z = 29,
    digit_1 = 30,
    digit_0 = 39,
    enter = 40,
    escape,
    backspace,
    tab,
    space,
    minus,
    equal,
    bracket_left,
    bracket_right,
    backslash,
    non_us_hash,
    semicolon,
    quote,
    backquote,
    comma,
    period,
    slash,
    caps_lock,
    f1,
    f10 = f1 + 9,
    f11,
    f12,
    print_screen,
    scroll_lock,
    pause,
    insert,
    home,
    page_up,
    delete_key,
    end,
    page_down,
    right,
    left,
    down,
    up,
    num_lock,
    kp_divide,
    kp_multiply,
    kp_minus,
    kp_plus,
    kp_enter,
    kp_1,
    kp_2,
    kp_3,
    kp_4,
    kp_5,
    kp_6,
    kp_7,
    kp_8,
    kp_9,
    kp_0,
    kp_period,
    non_us_backslash,
    context_menu = 101,
    kp_equal = 103,
    return2 = 158,  // the second Return of some keyboards
    left_ctrl = 224,
    left_shift,
    left_alt,
    left_gui,
    right_ctrl,
    right_shift,
    right_alt,
    right_gui,
};

}  // namespace key_usage

// The PC set-1 scancode of a physical key (the keypad's 8, 2, 4 and 6 give
// the arrows' 72, 80, 75 and 77), or -1 for a key the PC keyboard lacks.
int pc_scancode_of_usage(int usage);

// The code read_key gives after 255 for a key without a character (arrows,
// Home ... Delete, F1-F12, and the keypad with Num Lock off), or -1. With
// Num Lock on the keypad types digits instead.
int extended_key_of_usage(int usage, bool num_lock);

// The usage id a KeyboardEvent.code names ("KeyA" is 4), or -1.
int usage_of_key_code(std::string_view code);

// The one-byte keys that type no character (Escape 27, Enter 13, Backspace
// 8, Tab 9), or -1: by the name KeyboardEvent.key gives the key, by the
// usage id of a key that is one on every layout (the main Enter, the
// keypad's and the second Return of some keyboards are all Enter), and by
// its code itself (SDL's key codes for these keys are their codes).
int control_key_of_name(std::string_view key);
int control_key_of_usage(int usage);
int control_key_of_code(int code);
