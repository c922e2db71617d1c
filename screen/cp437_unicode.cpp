#include "screen/cp437_unicode.h"

#include <array>

#include "screen/utf8.h"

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

const char* cp437_to_utf8(int code) { return glyphs[static_cast<std::size_t>(code & 0xFF)]; }

int cp437_code(char32_t code_point) {
    static const std::array<char32_t, 256> code_points = [] {
        std::array<char32_t, 256> table{};
        for (std::size_t code = 0; code < table.size(); ++code) table[code] = decode_utf8(glyphs[code], 0).code_point;
        return table;
    }();
    for (std::size_t code = 0; code < code_points.size(); ++code) {
        if (code_points[code] == code_point) return static_cast<int>(code);
    }
    return -1;
}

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
        i += c.length;
    }
    return out;
}
