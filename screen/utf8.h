// UTF-8 decoding: the one decoder of the game, plain C++ so that every
// backend shares it. Typed text arrives as UTF-8 (SDL's text input, a
// browser's key events) and text dumps of the grid are UTF-8.
//
// Decoding is strict, as the Unicode standard defines well-formed UTF-8:
// overlong forms, surrogates (U+D800 to U+DFFF), code points above U+10FFFF,
// stray continuation bytes and sequences cut short are invalid. An invalid
// sequence takes only the bytes that could still have begun a well-formed
// one (at least one byte), the way browsers decode, so a bad byte never
// swallows the character after it.
#pragma once

#include <cstddef>
#include <string_view>

struct Utf8Character {
    char32_t code_point = 0;  // 0 when not valid
    std::size_t length = 0;   // bytes taken: at least 1 when any are left
    bool valid = false;
    bool operator==(const Utf8Character&) const = default;
};

// The character that starts at byte `at` of the text; length 0 at its end.
Utf8Character decode_utf8(std::string_view text, std::size_t at);
