/*
 * Turns UTF-8 into code page 437 by decoding one character at a time and looking up its code
 * point.
 */
#include "tests/support/cp437_text.h"

#include "screen/cp437_unicode.h"
#include "screen/utf8.h"

int utf8_to_cp437(std::string_view character) {
    const Utf8Character c = decode_utf8(character, 0);
    return c.valid && c.length == character.size() ? cp437_code(c.code_point) : -1;
}

std::string cp437_from_utf8(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Character c = decode_utf8(text, i);
        const int code = c.valid ? cp437_code(c.code_point) : -1;
        out.push_back(code < 0 ? '?' : static_cast<char>(code));
        // The loop needs a length above zero for invalid bytes too.
        i += c.length;
    }
    return out;
}
