// Typed text, as every backend receives it (UTF-8), turned into the keys
// read_key gives: one code page 437 byte a character. Plain C++, shared by
// the backends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The keys of one piece of typed text, oldest first. What the player could
// not have meant as a key is dropped rather than turned into something they
// did not type: characters the font lacks, invalid UTF-8, the glyphs that
// picture control codes (a typed ← is no Escape) and ⍽, the dumps' stand-in
// for code 255. The no-break space is code 255, the font's last glyph.
std::vector<std::string> typed_keys(std::string_view utf8);
