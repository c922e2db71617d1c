// Code page 437 shown as Unicode, for text dumps of the grid.
#pragma once

#include <string>

// The UTF-8 text of one code's glyph. Code 0 shows as ␀ and code 255 as ⍽
// so that neither reads as a space in a dump.
const char* cp437_to_utf8(int code);
// The code page 437 byte of a UTF-8 character as cp437_to_utf8 writes it,
// or -1. Plain ASCII maps to itself.
int utf8_to_cp437(const std::string& character);
// The byte a typed character puts in the keyboard buffer, or -1: the
// no-break space is the font's last glyph, 255; the pictures of control codes
// (a typed ← is no Escape) and the stand-ins of text dumps are no keys.
int typed_cp437(const std::string& character);
// A whole UTF-8 text as code page 437 bytes; unknown characters become '?'.
std::string cp437_from_utf8(const std::string& text);
