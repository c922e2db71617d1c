/*
 * Converts between code page 437 bytes and their glyphs as UTF-8 text. One table indexed by code
 * serves both ways: a byte is looked up directly, a character is compared with the glyphs in turn.
 * Typed characters and whole strings go through that same search, but one answers -1 and the other
 * '?' for a character without a code.
 */
#include "screen/cp437_unicode.h"

#include <array>
#include <cstring>

namespace {

// clang-format off
const std::array<const char*, 256> glyphs = {
    "␀", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",
    "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂",
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "⍽",
};
// clang-format on

}  // namespace

// The mask keeps the index inside the table and turns a negative char back into its byte: -126
// gives 130.
const char* cp437_to_utf8(int code) { return glyphs[static_cast<std::size_t>(code & 0xFF)]; }

int utf8_to_cp437(const std::string& character) {
    for (int code = 0; code < 256; ++code) {
        if (character == glyphs[static_cast<std::size_t>(code)]) return code;
    }
    return -1;
}

int typed_cp437(const std::string& character) {
    // The table shows code 255 as ⍽, so the search below would not find a no-break space.
    if (character == "\u00a0") return 255;
    const int code = utf8_to_cp437(character);
    // The search's own -1 is below 32 too, so one test drops it together with the symbols of codes
    // 0-31.
    return code < 32 || code == 255 ? -1 : code;
}

std::string cp437_from_utf8(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: é is C3 A9, so two bytes are taken and become 130. A
        // character cut off by the end of the text becomes one '?'.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const int code = utf8_to_cp437(text.substr(i, length));
        out.push_back(code < 0 ? '?' : static_cast<char>(code));
        i += length;
    }
    return out;
}
