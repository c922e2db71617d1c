#include "screen/browser/keys.h"

#include "screen/key_buffer.h"
#include "screen/key_tables.h"
#include "screen/typed_text.h"
#include "screen/utf8.h"

namespace {

// One character: what KeyboardEvent.key holds for a key that types one;
// names of keys ("Enter", "Shift", "Dead") are longer.
bool one_character(const std::string& key) {
    const Utf8Character c = decode_utf8(key, 0);
    return !key.empty() && c.valid && c.length == key.size();
}

}  // namespace

BrowserKeyAction browser_key_down(const BrowserKeyEvent& event) {
    BrowserKeyAction action;
    if (event.key == "Enter" && event.alt) {
        action.toggle_full_screen = !event.repeat;
        return action;
    }
    const int usage = usage_of_key_code(event.code);
    if (const int scancode = pc_scancode_of_usage(usage); !event.repeat && scancode >= 0)
        action.presses.push_back(scancode);
    const bool typed = one_character(event.key);
    if (const int code = control_key_of_name(event.key); code >= 0) {
        action.keys.emplace_back(1, static_cast<char>(code));
    } else if (const int ext = extended_key_of_usage(usage, typed); ext >= 0) {
        // The keypad types its digits with Num Lock on, and names a key without.
        action.keys.push_back(extended_key(ext));
    } else if (typed && !event.ctrl && !event.meta) {
        for (std::string& key : typed_keys(event.key)) action.keys.push_back(std::move(key));
    }
    return action;
}

int browser_key_up(const std::string& code) { return pc_scancode_of_usage(usage_of_key_code(code)); }
