// The size of the character screen: 40 columns by 30 rows of 8x8-pixel
// cells, a 320x240 picture. Everything that sizes the grid or the picture
// starts from these.
#pragma once

constexpr int grid_columns = 40;
constexpr int grid_rows = 30;
constexpr int cell_pixels = 8;
constexpr int picture_width = grid_columns * cell_pixels;
constexpr int picture_height = grid_rows * cell_pixels;
