// Screens as data: a table of (row, column, colour, text) steps drawn by one
// small function, so that a screen's code reads like its picture.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct LayoutStep {
    int row = 0;  // 0: print where the cursor is (no cursor move)
    int column = 0;
    int foreground = -1;  // -1: keep the current foreground
    std::string_view text;
    bool new_line = false;
};

// Each step: move the cursor (when a row is given), set the foreground (when
// given), print the text.
void draw_layout(std::span<const LayoutStep> steps);

// A text of one code repeated, as the screens draw lines and frames.
std::string repeat(int code, int count);
// A single character as a text.
std::string character(int code);
