// Text dumps of the grid read back: UTF-8 as code page 437 (the glyphs
// cp437_to_utf8 shows), for tests and the tools that compare dumps.
#pragma once

#include <string>
#include <string_view>

// The code of a text of exactly one well-formed UTF-8 character, else -1.
int utf8_to_cp437(std::string_view character);
// A whole UTF-8 text as code page 437 bytes: every character the font lacks
// and every invalid sequence becomes one '?', so a damaged dump still lines
// up with the grid it came from.
std::string cp437_from_utf8(std::string_view text);
