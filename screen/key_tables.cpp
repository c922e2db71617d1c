/*
 * Translates the ways a platform names a key into the numbers the keyboard buffer and the held
 * keys use. Physical keys meet in one numbering, the usage ids: usage_of_key_code turns a code
 * string into one, and pc_scancode_of_usage and extended_key_of_usage turn that into a scancode to
 * hold or an extended key to type. The control_key functions share one small table for keys that
 * type a control character. A lookup that finds nothing gives -1, and no state is kept between
 * calls.
 */
#include "screen/key_tables.h"

#include <array>
#include <utility>

#include "screen/scancodes.h"

using namespace key_usage;

// A keypad digit gives the scancode of the cursor key it doubles as, and left and right Ctrl or
// Alt share one, so HeldKeys cannot tell such a pair apart: letting go of either clears the flag
// for both. Shift keeps its two sides apart, as 42 and 54.
int pc_scancode_of_usage(int usage) {
    // The letters in usage order A-Z.
    static constexpr int letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    // Relies on the letter usages being consecutive: Q, at a + 16, reads letters[16], which is 16.
    if (usage >= a && usage <= z) return letters[usage - a];
    // 1-9 then 0 are 2-11, in usage order too.
    if (usage >= digit_1 && usage <= digit_0) return 2 + (usage - digit_1);
    // F1-F10 run from 59 to 68; 69 and 70 are the lock keys, so F11 and F12 need cases of their
    // own.
    if (usage >= f1 && usage <= f10) return 59 + (usage - f1);
    switch (usage) {
        case escape: return 1;
        case minus: return 12;
        case equal: return 13;
        case backspace: return 14;
        case tab: return 15;
        case bracket_left: return 26;
        case bracket_right: return 27;
        case enter:
        case kp_enter: return 28;
        case left_ctrl:
        case right_ctrl: return 29;
        case semicolon: return 39;
        case quote: return 40;
        case backquote: return 41;
        case left_shift: return 42;
        case backslash: return 43;
        case comma: return 51;
        case period: return 52;
        case slash:
        case kp_divide: return 53;
        case right_shift: return 54;
        case kp_multiply: return 55;
        case left_alt:
        case right_alt: return 56;
        case space: return scancode::space_bar;
        case caps_lock: return 58;
        case num_lock: return 69;
        case scroll_lock: return 70;
        case home:
        case kp_7: return 71;
        case up:
        case kp_8: return scancode::up_arrow;
        case page_up:
        case kp_9: return 73;
        case kp_minus: return 74;
        case left:
        case kp_4: return scancode::left_arrow;
        case kp_5: return 76;
        case right:
        case kp_6: return scancode::right_arrow;
        case kp_plus: return 78;
        case end:
        case kp_1: return 79;
        case down:
        case kp_2: return scancode::down_arrow;
        case page_down:
        case kp_3: return 81;
        case insert:
        case kp_0: return 82;
        case delete_key:
        case kp_period: return 83;
        case non_us_backslash: return 86;
        case f11: return 87;
        case f12: return 88;
        default: return -1;
    }
}

// Gives the code that follows 255 in extended_key(), or -1 for a key that has none. It mostly
// equals the held scancode, but F11 and F12 type 133 and 134 while they hold 87 and 88.
int extended_key_of_usage(int usage, bool num_lock) {
    if (usage >= f1 && usage <= f10) return 59 + (usage - f1);
    switch (usage) {
        case f11: return 133;
        case f12: return 134;
        case up:
        case down:
        case left:
        case right:
        case home:
        case end:
        case page_up:
        case page_down:
        case insert:
        case delete_key: return pc_scancode_of_usage(usage);
        // With Num Lock on the keypad types digits, which come as text.
        case kp_7:
        case kp_8:
        case kp_9:
        case kp_4:
        case kp_6:
        case kp_1:
        case kp_2:
        case kp_3:
        case kp_0:
        // Keypad 7 with Num Lock off gives 71, the same as Home. Keypad 5 has no case, so it gives
        // -1 in either state.
        case kp_period: return num_lock ? -1 : pc_scancode_of_usage(usage);
        default: return -1;
    }
}

// Matches the exact, case-sensitive spelling of KeyboardEvent.code, which names a key's place and
// not what the layout types there.
int usage_of_key_code(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return a + (code[3] - 'A');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return code[5] == '0' ? digit_0 : digit_1 + (code[5] - '1');
    if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9')
        return code[6] == '0' ? kp_0 : kp_1 + (code[6] - '1');
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        // A character that is no digit makes n 99, and further digits only enlarge it: "Fx1"
        // reaches 991 and fails the range test, while "F12" goes 1, then 12.
        for (const char c : code.substr(1)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : 99;
        if (n >= 1 && n <= 12) return f1 + n - 1;
    }
    // The array size must equal the number of rows: a spare one would have an empty name and match
    // an empty code. Some usages here, such as pause, have no PC scancode.
    static constexpr std::array<std::pair<std::string_view, int>, 51> named{{
        {"Enter", enter},
        {"Escape", escape},
        {"Backspace", backspace},
        {"Tab", tab},
        {"Space", space},
        {"Minus", minus},
        {"Equal", equal},
        {"BracketLeft", bracket_left},
        {"BracketRight", bracket_right},
        {"Backslash", backslash},
        {"IntlHash", non_us_hash},
        {"Semicolon", semicolon},
        {"Quote", quote},
        {"Backquote", backquote},
        {"Comma", comma},
        {"Period", period},
        {"Slash", slash},
        {"CapsLock", caps_lock},
        {"PrintScreen", print_screen},
        {"ScrollLock", scroll_lock},
        {"Pause", pause},
        {"Insert", insert},
        {"Home", home},
        {"PageUp", page_up},
        {"Delete", delete_key},
        {"End", end},
        {"PageDown", page_down},
        {"ArrowRight", right},
        {"ArrowLeft", left},
        {"ArrowDown", down},
        {"ArrowUp", up},
        {"NumLock", num_lock},
        {"NumpadDivide", kp_divide},
        {"NumpadMultiply", kp_multiply},
        {"NumpadSubtract", kp_minus},
        {"NumpadAdd", kp_plus},
        {"NumpadEnter", kp_enter},
        {"NumpadDecimal", kp_period},
        {"IntlBackslash", non_us_backslash},
        {"ControlLeft", left_ctrl},
        {"ShiftLeft", left_shift},
        {"AltLeft", left_alt},
        {"MetaLeft", left_gui},
        {"OSLeft", left_gui},
        {"ControlRight", right_ctrl},
        {"ShiftRight", right_shift},
        {"AltRight", right_alt},
        {"MetaRight", right_gui},
        {"OSRight", right_gui},
        {"ContextMenu", context_menu},
        {"NumpadEqual", kp_equal},
    }};
    for (const auto& [name, usage] : named)
        if (name == code) return usage;
    return -1;
}

namespace {

// The one-byte keys that type no character, with what KeyboardEvent.key
// calls them and the physical keys (usage ids) that are they whatever the
// layout: Enter also on the keypad and as the second Return of some keyboards.
struct ControlKey {
    int code;
    std::string_view name;
    std::array<int, 3> usages;  // 0: none
};
constexpr std::array<ControlKey, 4> control_keys{{
    {27, "Escape", {escape, 0, 0}},
    {13, "Enter", {enter, kp_enter, return2}},
    {8, "Backspace", {backspace, 0, 0}},
    {9, "Tab", {tab, 0, 0}},
}};

}  // namespace

int control_key_of_name(std::string_view key) {
    for (const ControlKey& k : control_keys)
        if (k.name == key) return k.code;
    return -1;
}

// Skips the 0 that fills unused places, so usage 0 finds no key.
int control_key_of_usage(int usage) {
    for (const ControlKey& k : control_keys)
        for (const int u : k.usages)
            if (u != 0 && u == usage) return k.code;
    return -1;
}

// Works as a filter: 13 comes back as 13, while 65 gives -1.
int control_key_of_code(int code) {
    for (const ControlKey& k : control_keys)
        if (k.code == code) return k.code;
    return -1;
}
