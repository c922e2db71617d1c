// The 40x30 grid of character cells and the printing rules that fill it.
// A plain value type: no platform in it, so tests can drive it directly.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "screen/grid_size.h"

struct Cell {
    std::uint8_t code = 32;
    std::uint8_t foreground = 15;
    std::uint8_t background = 0;
    bool operator==(const Cell&) const = default;
};

// 320x240 palette indices, row by row.
using Picture = std::array<std::uint8_t, std::size_t{picture_width} * picture_height>;

class CharGrid {
public:
    CharGrid();

    // Every cell blank in the current colours, cursor home, no pending break.
    void blank();
    void set_colours(int foreground, int background);
    void set_foreground(int foreground);
    void move_cursor(int row, int column);
    void print(std::string_view text, bool new_line);

    int read_cell(int row, int column) const;
    int read_cell_colours(int row, int column) const;
    const Cell& cell(int row, int column) const;  // 1-based, on the grid

    int cursor_row() const { return row_; }
    int cursor_column() const { return column_; }
    bool pending_newline() const { return pending_; }
    int foreground() const { return foreground_; }
    int background() const { return background_; }

    // Counts every change of a cell's record; equal counts mean the same
    // picture, so a print that rewrites a cell as it was changes nothing.
    std::uint64_t version() const { return version_; }

    // Draws one cell (1-based) into the picture of palette indices, with
    // the code page 437 font.
    void render_cell(int row, int column, Picture& picture) const;

    // Called for code 7.
    std::function<void()> on_bell;

private:
    void put(std::uint8_t code);
    void glyph(std::uint8_t code, bool ends_print);
    void line_feed();
    void scroll_if_below();
    void scroll(int rows);

    std::array<Cell, std::size_t{grid_columns} * grid_rows> cells_{};
    int foreground_ = 15;
    int background_ = 0;
    int row_ = 1;
    int column_ = 1;
    bool pending_ = false;
    std::uint64_t version_ = 0;
};
