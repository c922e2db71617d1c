#include "store/item_reader.h"

#include <limits>

namespace {

constexpr std::int64_t int32_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t int32_max = std::numeric_limits<std::int32_t>::max();
// Magnitudes stop growing here: far enough beyond the 32-bit range that the final clamp still sees them as too
// large, small enough that no digit can overflow the 64-bit sum.
constexpr std::int64_t magnitude_cap = std::int64_t{1} << 40;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }

void skip_blanks(ItemCursor& cursor) {
    while (cursor.position < cursor.text.size() && is_blank(cursor.text[cursor.position])) ++cursor.position;
}

// One comma or one line end (CR LF counting as one) after an item.
void consume_separator(ItemCursor& cursor) {
    const std::string_view text = cursor.text;
    std::size_t& at = cursor.position;
    if (at >= text.size()) return;
    if (text[at] == ',' || text[at] == '\n') {
        ++at;
    } else if (text[at] == '\r') {
        ++at;
        if (at < text.size() && text[at] == '\n') ++at;
    }
}

std::string_view read_item(ItemCursor& cursor, bool integer) {
    const std::string_view text = cursor.text;
    std::size_t& at = cursor.position;
    skip_blanks(cursor);
    if (at >= text.size()) return {};
    std::size_t start = at;
    std::size_t end = at;
    if (text[at] == '"') {
        start = at + 1;
        const std::size_t quote = text.find('"', start);
        end = quote == std::string_view::npos ? text.size() : quote;
        at = quote == std::string_view::npos ? text.size() : quote + 1;
    } else {
        while (end < text.size()) {
            const char c = text[end];
            if (c == ',' || is_line_end(c) || (integer && is_blank(c))) break;
            ++end;
        }
        at = end;
    }
    skip_blanks(cursor);
    consume_separator(cursor);
    return text.substr(start, end - start);
}

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return 99;
}

std::int32_t clamp_to_int32(std::int64_t value) {
    if (value < int32_min) return std::numeric_limits<std::int32_t>::min();
    if (value > int32_max) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

// Adds one digit to a magnitude that saturates at magnitude_cap.
std::int64_t push_digit(std::int64_t magnitude, int base, int digit) {
    if (magnitude >= magnitude_cap) return magnitude_cap;
    const std::int64_t next = magnitude * base + digit;
    return next > magnitude_cap ? magnitude_cap : next;
}

std::int32_t based_number(std::string_view digits, int base) {
    std::int64_t magnitude = 0;
    for (const char c : digits) {
        const int digit = digit_value(c);
        if (digit >= base) break;
        magnitude = push_digit(magnitude, base, digit);
    }
    return clamp_to_int32(magnitude);
}

std::int32_t decimal_number(std::string_view item) {
    std::size_t at = 0;
    bool negative = false;
    if (at < item.size() && (item[at] == '+' || item[at] == '-')) negative = item[at++] == '-';
    std::int64_t magnitude = 0;
    for (; at < item.size() && digit_value(item[at]) < 10; ++at) magnitude = push_digit(magnitude, 10, item[at] - '0');
    if (at < item.size() && item[at] == '.') {
        ++at;
        // The first digit after the point decides, unless it is a 5: then any later digit other than 0 rounds up,
        // and an exact half goes to the even neighbour.
        int first = 0;
        bool rest_nonzero = false;
        if (at < item.size() && digit_value(item[at]) < 10) first = item[at++] - '0';
        for (; at < item.size() && digit_value(item[at]) < 10; ++at) rest_nonzero = rest_nonzero || item[at] != '0';
        const bool up = first > 5 || (first == 5 && (rest_nonzero || magnitude % 2 == 1));
        if (up && magnitude < magnitude_cap) ++magnitude;
    }
    return clamp_to_int32(negative ? -magnitude : magnitude);
}

}  // namespace

std::string_view read_text_item(ItemCursor& cursor) { return read_item(cursor, false); }

std::int32_t read_integer_item(ItemCursor& cursor) { return integer_from_item(read_item(cursor, true)); }

// The game's rules for the number in an item:
// - spaces and tabs at the start are passed over (they can only be there inside quotes);
// - "&H", "&O" or "&B", in either case, starts hexadecimal, octal or binary digits, read up to the first character
//   that is not a digit of that base; no digits give 0, and there is no sign;
// - otherwise an optional sign, decimal digits, and optionally a decimal point with more digits, all up to the
//   first other character; a fraction is rounded to the nearest integer, an exact half to the even neighbour;
//   no digits give 0. There are no exponents: "1E3" is 1 and "2.5E3" is 2;
// - a value beyond the 32-bit range is held at the nearest limit.
//   Based digits have no sign, so "&HFFFFFFFF" is 2147483647, not -1.
std::int32_t integer_from_item(std::string_view item) {
    std::size_t start = 0;
    while (start < item.size() && is_blank(item[start])) ++start;
    item.remove_prefix(start);
    if (item.size() >= 2 && item[0] == '&') {
        switch (item[1]) {
            case 'H':
            case 'h': return based_number(item.substr(2), 16);
            case 'O':
            case 'o': return based_number(item.substr(2), 8);
            case 'B':
            case 'b': return based_number(item.substr(2), 2);
            default: break;
        }
    }
    return decimal_number(item);
}

std::int32_t high_score_from_text(std::string_view text) {
    ItemCursor cursor{text.substr(0, high_score_read_limit)};
    read_text_item(cursor);
    return read_integer_item(cursor);
}
