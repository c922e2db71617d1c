/*
 * Copies a rectangle of the screen into two parallel lists, row by row, and prints it back by
 * walking them in the same order.
 */
#include "screens/saved_cells.h"

#include <cstddef>

#include "screen/screen.h"
#include "screens/layout.h"

SavedCells::SavedCells(int top, int left, int rows, int columns)
    : top_(top), left_(left), rows_(rows), columns_(columns) {
    codes_.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    foregrounds_.reserve(codes_.capacity());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            codes_.push_back(read_cell(top + r, left + c) & 255);
            // The low four bits are the foreground; the rest is dropped.
            foregrounds_.push_back(read_cell_colours(top + r, left + c) & 15);
        }
    }
}

void SavedCells::restore() const {
    std::size_t i = 0;
    for (int r = 0; r < rows_; ++r) {
        // i runs on across rows: with 13 columns, r 1 and c 2 is entry 15.
        for (int c = 0; c < columns_; ++c, ++i) {
            set_foreground(foregrounds_[i]);
            move_cursor(top_ + r, left_ + c);
            print_text(character(codes_[i]), false);
        }
    }
}
