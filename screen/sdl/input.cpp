#include "screen/sdl/input.h"

#include "screen/key_buffer.h"
#include "screen/key_tables.h"
#include "screen/scancodes.h"
#include "screen/typed_text.h"

namespace {

// What a request to close the window reads as: a key no screen acts on.
const std::string close_key = extended_key(scancode::close_request);

// The one-byte keys that SDL never reports as text. SDL's key codes for
// them are their codes, or (the keypad's Enter, the second Return) the
// usage id of the key with SDL's scancode mark.
int control_key_code(SDL_Keycode sym) {
    if (sym & SDLK_SCANCODE_MASK) return control_key_of_usage(static_cast<int>(sym & ~SDLK_SCANCODE_MASK));
    return control_key_of_code(static_cast<int>(sym));
}
static_assert(SDLK_ESCAPE == 27 && SDLK_RETURN == 13 && SDLK_BACKSPACE == 8 && SDLK_TAB == 9);
static_assert(SDLK_KP_ENTER == (SDL_SCANCODE_KP_ENTER | SDLK_SCANCODE_MASK) && SDL_SCANCODE_KP_ENTER == 88 &&
              SDLK_RETURN2 == (SDL_SCANCODE_RETURN2 | SDLK_SCANCODE_MASK) && SDL_SCANCODE_RETURN2 == 158);

bool is_enter(SDL_Keycode sym) { return control_key_code(sym) == 13; }

InputAction key_down(const SDL_KeyboardEvent& event) {
    InputAction action;
    const SDL_Keysym& key = event.keysym;
    // Alt+Enter is the window's: never Enter to the game, one switch however long it is held.
    if (is_enter(key.sym) && (key.mod & KMOD_ALT)) {
        action.toggle_full_screen = event.repeat == 0;
        return action;
    }
    if (const int scancode = pc_scancode(key.scancode); !event.repeat && scancode >= 0)
        action.presses.push_back(scancode);
    if (const int code = control_key_code(key.sym); code >= 0) {
        action.keys.emplace_back(1, static_cast<char>(code));
    } else if (const int ext = extended_key_code(key); ext >= 0) {
        action.keys.push_back(extended_key(ext));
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
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: action.redraw = true; break;
        default: break;
    }
    return action;
}

}  // namespace

// SDL's scancodes are the USB HID usage ids the shared tables are keyed by.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_F1 == 58 && SDL_SCANCODE_KP_PERIOD == 99 &&
              SDL_SCANCODE_LCTRL == 224);

int pc_scancode(SDL_Scancode scancode) { return pc_scancode_of_usage(scancode); }

int extended_key_code(const SDL_Keysym& key) { return extended_key_of_usage(key.scancode, (key.mod & KMOD_NUM) != 0); }

InputAction translate_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: return key_down(event.key);
        case SDL_KEYUP: {
            InputAction action;
            if (const int scancode = pc_scancode(event.key.keysym.scancode); scancode >= 0)
                action.releases.push_back(scancode);
            return action;
        }
        case SDL_TEXTINPUT: {
            InputAction action;
            action.keys = typed_keys(event.text.text);
            return action;
        }
        case SDL_WINDOWEVENT: return window_event(event.window);
        case SDL_QUIT: {
            InputAction action;
            action.keys.push_back(close_key);
            return action;
        }
        default: return {};
    }
}
