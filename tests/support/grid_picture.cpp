/*
 * Draws the grid cell by cell, with rows and columns counted from 1.
 */
#include "tests/support/grid_picture.h"

void render_grid(const CharGrid& grid, Picture& picture) {
    for (int row = 1; row <= grid_rows; ++row) {
        for (int column = 1; column <= grid_columns; ++column) grid.render_cell(row, column, picture);
    }
}
