/*
 * Decodes character by character and keeps those that map to a key byte.
 */
#include "screen/typed_text.h"

#include "screen/cp437_unicode.h"
#include "screen/utf8.h"

std::vector<std::string> typed_keys(std::string_view utf8) {
    constexpr char32_t no_break_space = 0xA0;
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Character c = decode_utf8(utf8, i);
        // Invalid input still has a length of 1 or more, so the loop ends.
        i += c.length;
        if (!c.valid) continue;
        int code = cp437_code(c.code_point);
        // Tested first, as the next branch drops 255.
        if (c.code_point == no_break_space)
            code = 255;
        else if (code < 32 || code == 255)
            code = -1;
        if (code >= 0) keys.emplace_back(1, static_cast<char>(code));
    }
    return keys;
}
