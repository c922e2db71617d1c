/*
 * Turns one SDL event at a time into an InputAction, keeping no state between calls. A key going
 * down can speak twice in it: as a PC scancode in press, for code that follows held keys, and as
 * bytes in keys, for code that reads typing. Characters are left out of the key event and come
 * from the text event that follows, so that the keyboard layout and Shift are already applied.
 * Window events become requests to redraw or to forget held keys, and closing becomes a key of its
 * own.
 */
#include "screen/sdl_input.h"

#include "screen/scancodes.h"
#include "screen/typed_text.h"

namespace {

// Leads a two-byte key, the code coming second: F1 reads as 0xff, 59.
constexpr char extended_prefix = '\xff';
// What a request to close the window reads as: a key no screen acts on.
const std::string close_key{extended_prefix, static_cast<char>(scancode::close_request)};

// The code is stored as one char, so 133 (F11) may read back negative where char is signed; go
// through unsigned char before comparing it.
std::string extended(int code) { return std::string{extended_prefix, static_cast<char>(code)}; }

// The one-byte keys that SDL never reports as text.
int control_key_code(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_ESCAPE: return 27;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: return 13;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        default: return -1;
    }
}

bool is_enter(SDL_Keycode sym) { return sym == SDLK_RETURN || sym == SDLK_RETURN2 || sym == SDLK_KP_ENTER; }

// Home shows both halves: press is 71 and keys gets 0xff, 71. A letter sets press alone, since
// neither lookup below knows it.
InputAction key_down(const SDL_KeyboardEvent& event) {
    InputAction action;
    const SDL_Keysym& key = event.keysym;
    // Alt+Enter is the window's: never Enter to the game, one switch however long it is held.
    if (is_enter(key.sym) && (key.mod & KMOD_ALT)) {
        // Returning here leaves press unset as well as keys. The later release of Enter still goes
        // through translate_event and reports 28 with no press before it.
        action.toggle_full_screen = event.repeat == 0;
        return action;
    }
    // Auto-repeat adds to keys below but is not a new press.
    if (!event.repeat) action.press = pc_scancode(key.scancode);
    if (const int code = control_key_code(key.sym); code >= 0) {
        action.keys.emplace_back(1, static_cast<char>(code));
    } else if (const int ext = extended_key_code(key); ext >= 0) {
        action.keys.push_back(extended(ext));
    }
    // Every other key with a character arrives again as text, queued there.
    return action;
}

InputAction window_event(const SDL_WindowEvent& event) {
    InputAction action;
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: action.keys.push_back(close_key); break;
        // A key let go in another window is never reported up: forget them all.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: action.clear_held = true; break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        // All of these may leave the window's contents lost or its size changed.
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: action.redraw = true; break;
        default: break;
    }
    return action;
}

}  // namespace

// The PC scancode of a key by its place on the keyboard, whatever the layout, or -1 when it has
// none here. Keys that share a code, such as both Ctrl keys or Home and keypad 7, cannot be told
// apart by the caller.
int pc_scancode(SDL_Scancode scancode) {
    // The letters in SDL's order A-Z.
    static constexpr int letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    // D is SDL's fourth letter, index 3, and gives 32.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return letters[scancode - SDL_SCANCODE_A];
    // 1-9 then 0 are 2-11, in SDL's order too.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) return 2 + (scancode - SDL_SCANCODE_1);
    // F1 to F10 are 59 to 68; F11 and F12 do not follow on and have their own cases below.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) return 59 + (scancode - SDL_SCANCODE_F1);
    switch (scancode) {
        case SDL_SCANCODE_ESCAPE: return 1;
        case SDL_SCANCODE_MINUS: return 12;
        case SDL_SCANCODE_EQUALS: return 13;
        case SDL_SCANCODE_BACKSPACE: return 14;
        case SDL_SCANCODE_TAB: return 15;
        case SDL_SCANCODE_LEFTBRACKET: return 26;
        case SDL_SCANCODE_RIGHTBRACKET: return 27;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return 28;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return 29;
        case SDL_SCANCODE_SEMICOLON: return 39;
        case SDL_SCANCODE_APOSTROPHE: return 40;
        case SDL_SCANCODE_GRAVE: return 41;
        case SDL_SCANCODE_LSHIFT: return 42;
        case SDL_SCANCODE_BACKSLASH: return 43;
        case SDL_SCANCODE_COMMA: return 51;
        case SDL_SCANCODE_PERIOD: return 52;
        case SDL_SCANCODE_SLASH:
        case SDL_SCANCODE_KP_DIVIDE: return 53;
        case SDL_SCANCODE_RSHIFT: return 54;
        case SDL_SCANCODE_KP_MULTIPLY: return 55;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return 56;
        case SDL_SCANCODE_SPACE: return scancode::space_bar;
        case SDL_SCANCODE_CAPSLOCK: return 58;
        case SDL_SCANCODE_NUMLOCKCLEAR: return 69;
        case SDL_SCANCODE_SCROLLLOCK: return 70;
        case SDL_SCANCODE_HOME:
        case SDL_SCANCODE_KP_7: return 71;
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_KP_8: return scancode::up_arrow;
        case SDL_SCANCODE_PAGEUP:
        case SDL_SCANCODE_KP_9: return 73;
        case SDL_SCANCODE_KP_MINUS: return 74;
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_KP_4: return scancode::left_arrow;
        case SDL_SCANCODE_KP_5: return 76;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_KP_6: return scancode::right_arrow;
        case SDL_SCANCODE_KP_PLUS: return 78;
        case SDL_SCANCODE_END:
        case SDL_SCANCODE_KP_1: return 79;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_KP_2: return scancode::down_arrow;
        case SDL_SCANCODE_PAGEDOWN:
        case SDL_SCANCODE_KP_3: return 81;
        case SDL_SCANCODE_INSERT:
        case SDL_SCANCODE_KP_0: return 82;
        case SDL_SCANCODE_DELETE:
        case SDL_SCANCODE_KP_PERIOD: return 83;
        case SDL_SCANCODE_NONUSBACKSLASH: return 86;
        case SDL_SCANCODE_F11: return 87;
        case SDL_SCANCODE_F12: return 88;
        default: return -1;
    }
}

// The byte that follows the prefix in a two-byte key, or -1 for a key that has no such form. F1 to
// F10 and the cursor keys use the same numbers as their scancodes.
int extended_key_code(const SDL_Keysym& key) {
    if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F10)
        return 59 + (key.scancode - SDL_SCANCODE_F1);
    switch (key.scancode) {
        // The PC keyboard BIOS's codes, not the scancodes: 87 and 88 are its Shift+F4 and Shift+F5.
        case SDL_SCANCODE_F11: return 133;
        case SDL_SCANCODE_F12: return 134;
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_HOME:
        case SDL_SCANCODE_END:
        case SDL_SCANCODE_PAGEUP:
        case SDL_SCANCODE_PAGEDOWN:
        case SDL_SCANCODE_INSERT:
        case SDL_SCANCODE_DELETE: return pc_scancode(key.scancode);
        // With Num Lock on the keypad types digits, which come as text.
        case SDL_SCANCODE_KP_7:
        case SDL_SCANCODE_KP_8:
        case SDL_SCANCODE_KP_9:
        case SDL_SCANCODE_KP_4:
        case SDL_SCANCODE_KP_6:
        case SDL_SCANCODE_KP_1:
        case SDL_SCANCODE_KP_2:
        case SDL_SCANCODE_KP_3:
        case SDL_SCANCODE_KP_0:
        // With Num Lock off keypad 7 gives 71, as Home does. Keypad 5 has no case here, so it then
        // gives only its press.
        case SDL_SCANCODE_KP_PERIOD: return (key.mod & KMOD_NUM) ? -1 : pc_scancode(key.scancode);
        default: return -1;
    }
}

InputAction translate_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: return key_down(event.key);
        case SDL_KEYUP: {
            InputAction action;
            // Modifiers are not looked at, so a key is released under the code it was pressed with
            // even if Shift or Num Lock changed meanwhile.
            action.release = pc_scancode(event.key.keysym.scancode);
            return action;
        }
        case SDL_TEXTINPUT: {
            InputAction action;
            action.keys = typed_keys(event.text.text);
            return action;
        }
        case SDL_WINDOWEVENT: return window_event(event.window);
        // SDL can ask to quit without a window event, on an interrupt signal for instance; it
        // reads as the same key as closing the window.
        case SDL_QUIT: {
            InputAction action;
            action.keys.push_back(close_key);
            return action;
        }
        // Other events give an empty action, so a caller may pass in whatever SDL hands it.
        default: return {};
    }
}
