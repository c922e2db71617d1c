// Code page 437 shown as Unicode: for text dumps of the grid, and for typed
// text, which arrives as UTF-8 (decoded by screen/utf8.h).
#pragma once

// The UTF-8 text of one code's glyph. Code 0 shows as ␀ and code 255 as ⍽
// so that neither reads as a space in a dump.
const char* cp437_to_utf8(int code);
// The code page 437 byte whose glyph cp437_to_utf8 shows as this code point,
// or -1. Plain ASCII maps to itself.
int cp437_code(char32_t code_point);
