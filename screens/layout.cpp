/*
 * Draws steps in order, each inheriting the cursor and foreground it does not set.
 */
#include "screens/layout.h"

#include "screen/screen.h"

void draw_layout(std::span<const LayoutStep> steps) {
    for (const LayoutStep& step : steps) {
        if (step.row > 0) move_cursor(step.row, step.column);
        if (step.foreground >= 0) set_foreground(step.foreground);
        print_text(step.text, step.new_line);
    }
}

std::string repeat(int code, int count) {
    // A negative count would wrap to a huge size, so it gives an empty text.
    return std::string(static_cast<std::size_t>(count > 0 ? count : 0), static_cast<char>(code));
}

std::string character(int code) { return std::string(1, static_cast<char>(code)); }
