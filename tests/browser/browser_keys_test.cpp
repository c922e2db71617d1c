// The page's keyboard: each KeyboardEvent means what the same key means in
// the SDL window, through the one usage table both look keys up in.
#include <SDL.h>
#include <gtest/gtest.h>

#include "screen/browser/keys.h"
#include "screen/key_tables.h"
#include "screen/sdl/input.h"

namespace {

// The two-byte form of a key that has no character: 0xff, then the key's code, so ext(72) is the
// up arrow. The cast is needed because codes such as 133 may not fit a signed char, and braces
// refuse a narrowing conversion.
std::string ext(int code) { return std::string{'\xff', static_cast<char>(code)}; }

// One key-down event with what it must produce: the strings it types, in order, and the scancode
// it presses. An empty `keys` means that nothing is typed, and a `press` of -1 that no press is
// reported. The two are independent, as a lone shift presses 42 and types nothing.
struct KeyCase {
    const char* what;
    BrowserKeyEvent event;
    std::vector<std::string> keys;
    int press;
};

// The typed string follows the event's second text and the press follows its first: "a" and "A"
// both press 30, and Numpad4 presses 75, as ArrowLeft does, even when it types "4". The typed code
// and the scancode can differ too: F11 types 0xff 133 but presses 87. A single 0xff byte is the
// no-break space, so only a second byte makes it an extended key. The trailing flags are alt
// first, ctrl second and auto-repeat last; those left out are false.
const KeyCase key_cases[] = {
    {"letter", {"KeyA", "a"}, {"a"}, 30},
    {"capital", {"KeyA", "A"}, {"A"}, 30},
    {"e acute on the 2 key is 130", {"Digit2", "\u00e9"}, {"\x82"}, 3},
    {"space", {"Space", " "}, {" "}, 57},
    {"no-break space is the last glyph", {"Space", "\u00a0"}, {"\xff"}, 57},
    {"a typed arrow picture is no Escape", {"Backquote", "\u2190"}, {}, 41},
    {"escape", {"Escape", "Escape"}, {"\x1b"}, 1},
    {"enter", {"Enter", "Enter"}, {"\r"}, 28},
    {"keypad enter", {"NumpadEnter", "Enter"}, {"\r"}, 28},
    {"backspace", {"Backspace", "Backspace"}, {"\b"}, 14},
    {"tab", {"Tab", "Tab"}, {"\t"}, 15},
    {"up", {"ArrowUp", "ArrowUp"}, {ext(72)}, 72},
    {"left", {"ArrowLeft", "ArrowLeft"}, {ext(75)}, 75},
    {"delete", {"Delete", "Delete"}, {ext(83)}, 83},
    {"F1", {"F1", "F1"}, {ext(59)}, 59},
    {"F10", {"F10", "F10"}, {ext(68)}, 68},
    {"F11", {"F11", "F11"}, {ext(133)}, 87},
    {"F12", {"F12", "F12"}, {ext(134)}, 88},
    {"keypad 8 without num lock is up", {"Numpad8", "ArrowUp"}, {ext(72)}, 72},
    {"keypad 4 with num lock types 4", {"Numpad4", "4"}, {"4"}, 75},
    {"a shift alone is no key", {"ShiftLeft", "Shift"}, {}, 42},
    {"ctrl held, a letter types nothing", {"KeyA", "a", false, true}, {}, 30},
    {"a dead key types nothing yet", {"BracketLeft", "Dead"}, {}, 26},
    {"alt+enter is not a key", {"Enter", "Enter", true}, {}, -1},
    {"a key without a PC scancode", {"Lang1", "HangulMode"}, {}, -1},
    {"auto-repeat types again but is no new press",
     {"ArrowRight", "ArrowRight", false, false, false, true},
     {ext(77)},
     -1},
};

TEST(BrowserKeys, KeyDownGivesKeysAndPress) {
    for (const KeyCase& c : key_cases) {
        SCOPED_TRACE(c.what);
        const BrowserKeyAction action = browser_key_down(c.event);
        EXPECT_EQ(action.keys, c.keys);
        // A negative `press` becomes an empty list, so the comparison also fails when a key that
        // should press nothing reports a scancode.
        EXPECT_EQ(action.presses, c.press < 0 ? std::vector<int>{} : std::vector<int>{c.press});
        EXPECT_TRUE(action.releases.empty());
    }
}

// The table above checks that alt+enter types and presses nothing; this checks what it does
// instead. Both Enter keys count, and the event with the repeat flag set must not toggle, or
// holding the keys down would flip the screen back and forth.
TEST(BrowserKeys, AltEnterTogglesFullScreenOncePerPress) {
    EXPECT_TRUE(browser_key_down({"Enter", "Enter", true}).toggle_full_screen);
    EXPECT_TRUE(browser_key_down({"NumpadEnter", "Enter", true}).toggle_full_screen);
    EXPECT_FALSE(browser_key_down({"Enter", "Enter", true, false, false, true}).toggle_full_screen);
}

// A release is looked up by the code name alone, without the typed text or num lock, so Numpad6
// gives 77 whatever it typed when it went down. A key with no PC scancode gives -1.
TEST(BrowserKeys, KeyUpReleasesTheScancode) {
    EXPECT_EQ(browser_key_up("ArrowLeft"), 75);
    EXPECT_EQ(browser_key_up("Numpad6"), 77);
    EXPECT_EQ(browser_key_up("KeyY"), 21);
    EXPECT_EQ(browser_key_up("Lang1"), -1);
}

// KeyboardEvent.code names and SDL's scancodes both stand for USB usage
// ids: every name the table knows is the SDL key of that usage, and the two
// backends hold and name it alike.
TEST(KeyTables, EveryCodeNameIsTheSdlKeyOfItsUsage) {
    const struct {
        const char* code;
        SDL_Scancode sdl;
    } pairs[] = {
        {"KeyA", SDL_SCANCODE_A},
        {"KeyZ", SDL_SCANCODE_Z},
        {"Digit1", SDL_SCANCODE_1},
        {"Digit0", SDL_SCANCODE_0},
        {"Enter", SDL_SCANCODE_RETURN},
        {"Escape", SDL_SCANCODE_ESCAPE},
        {"Backspace", SDL_SCANCODE_BACKSPACE},
        {"Tab", SDL_SCANCODE_TAB},
        {"Space", SDL_SCANCODE_SPACE},
        {"Minus", SDL_SCANCODE_MINUS},
        {"Equal", SDL_SCANCODE_EQUALS},
        {"BracketLeft", SDL_SCANCODE_LEFTBRACKET},
        {"BracketRight", SDL_SCANCODE_RIGHTBRACKET},
        {"Backslash", SDL_SCANCODE_BACKSLASH},
        {"IntlHash", SDL_SCANCODE_NONUSHASH},
        {"Semicolon", SDL_SCANCODE_SEMICOLON},
        {"Quote", SDL_SCANCODE_APOSTROPHE},
        {"Backquote", SDL_SCANCODE_GRAVE},
        {"Comma", SDL_SCANCODE_COMMA},
        {"Period", SDL_SCANCODE_PERIOD},
        {"Slash", SDL_SCANCODE_SLASH},
        {"CapsLock", SDL_SCANCODE_CAPSLOCK},
        {"F1", SDL_SCANCODE_F1},
        {"F12", SDL_SCANCODE_F12},
        {"PrintScreen", SDL_SCANCODE_PRINTSCREEN},
        {"ScrollLock", SDL_SCANCODE_SCROLLLOCK},
        {"Pause", SDL_SCANCODE_PAUSE},
        {"Insert", SDL_SCANCODE_INSERT},
        {"Home", SDL_SCANCODE_HOME},
        {"PageUp", SDL_SCANCODE_PAGEUP},
        {"Delete", SDL_SCANCODE_DELETE},
        {"End", SDL_SCANCODE_END},
        {"PageDown", SDL_SCANCODE_PAGEDOWN},
        {"ArrowRight", SDL_SCANCODE_RIGHT},
        {"ArrowLeft", SDL_SCANCODE_LEFT},
        {"ArrowDown", SDL_SCANCODE_DOWN},
        {"ArrowUp", SDL_SCANCODE_UP},
        {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR},
        {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE},
        {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
        {"NumpadSubtract", SDL_SCANCODE_KP_MINUS},
        {"NumpadAdd", SDL_SCANCODE_KP_PLUS},
        {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
        {"Numpad1", SDL_SCANCODE_KP_1},
        {"Numpad9", SDL_SCANCODE_KP_9},
        {"Numpad0", SDL_SCANCODE_KP_0},
        {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD},
        {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},
        {"ContextMenu", SDL_SCANCODE_APPLICATION},
        {"NumpadEqual", SDL_SCANCODE_KP_EQUALS},
        {"ControlLeft", SDL_SCANCODE_LCTRL},
        {"ShiftLeft", SDL_SCANCODE_LSHIFT},
        {"AltLeft", SDL_SCANCODE_LALT},
        {"MetaLeft", SDL_SCANCODE_LGUI},
        {"ControlRight", SDL_SCANCODE_RCTRL},
        {"ShiftRight", SDL_SCANCODE_RSHIFT},
        {"AltRight", SDL_SCANCODE_RALT},
        {"MetaRight", SDL_SCANCODE_RGUI},
    };
    for (const auto& [code, sdl] : pairs) {
        SCOPED_TRACE(code);
        // SDL numbers its scancodes by USB keyboard usage, so the two can be compared directly:
        // SDL_SCANCODE_A is 4, and so must KeyA be.
        EXPECT_EQ(usage_of_key_code(code), static_cast<int>(sdl));
        // This compares the two backends with each other, not with fixed numbers; the literal
        // scancodes are in the tests above.
        EXPECT_EQ(browser_key_up(code), pc_scancode(sdl));
        // Num lock decides whether a keypad key is a digit or a movement key, so each pair is
        // checked in both states.
        for (const bool num_lock : {false, true}) {
            // Only the scancode and the modifier are filled in; the rest of the keysym stays zero,
            // including the key symbol.
            SDL_Keysym key{};
            key.scancode = sdl;
            key.mod = num_lock ? KMOD_NUM : KMOD_NONE;
            EXPECT_EQ(extended_key_of_usage(usage_of_key_code(code), num_lock), extended_key_code(key));
        }
    }
    // Near misses of names the table knows: a prefix with nothing after it, a letter too many, the
    // wrong case, and F0 and F13 on either side of F1 to F12. Each must give -1 rather than the
    // usage of a similar name.
    for (const char* unknown : {"", "Key", "KeyAA", "Keya", "F0", "F13", "F1x", "Digit", "Numpad", "Fn"})
        EXPECT_EQ(usage_of_key_code(unknown), -1) << unknown;
}

}  // namespace
