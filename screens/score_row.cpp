/*
 * Prints scores at a fixed width, so each redraw covers the digits of the last.
 */
#include "screens/score_row.h"

#include "screen/screen.h"

std::string zero_filled(std::int64_t value, int width) {
    // Width must be at least 1. For 42 in 8 this makes nine characters, and substr drops the
    // first.
    const std::string text = std::string(static_cast<std::size_t>(width - 1), '0') + std::to_string(value);
    return text.substr(text.size() - static_cast<std::size_t>(width));
}

void draw_score_row(std::int32_t score, std::int32_t high_score) {
    move_cursor(2, 2);
    print_text("Score  ", false);
    print_text(zero_filled(score, 8), false);
    move_cursor(2, 21);
    print_text(" Hi-Score  ", false);
    print_text(zero_filled(high_score, 8), false);
}
