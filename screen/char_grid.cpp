/*
 * Keeps a screen of character cells with a cursor and current colours, and draws cells into
 * pixels. print walks its text code by code: glyphs go through put, which stores the cell and
 * advances the cursor, while control codes move the cursor or call on_bell. Line feeds may leave
 * row_ below the grid, since scrolling waits until put needs a cell or a print ends in code 10.
 * version_ rises when cells change, so a caller can skip drawing an unchanged screen.
 */
#include "screen/char_grid.h"

#include <algorithm>

#include "screen/font.h"

namespace {

bool on_grid(int row, int column) { return row >= 1 && row <= grid_rows && column >= 1 && column <= grid_columns; }

std::size_t index_of(int row, int column) {
    return static_cast<std::size_t>(row - 1) * grid_columns + static_cast<std::size_t>(column - 1);
}

}  // namespace

CharGrid::CharGrid() { blank(); }

void CharGrid::blank() {
    const Cell blank_cell{32, static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
    for (Cell& c : cells_) {
        if (c != blank_cell) {
            c = blank_cell;
            ++version_;
        }
    }
    row_ = 1;
    column_ = 1;
    pending_ = false;
}

void CharGrid::set_colours(int foreground, int background) {
    foreground_ = foreground & 0xFF;
    background_ = background & 0xFF;
}

void CharGrid::set_foreground(int foreground) { foreground_ = foreground & 0xFF; }

void CharGrid::move_cursor(int row, int column) {
    // A position off the grid is ignored whole: the cursor stays, and a pending break is still
    // owed.
    if (!on_grid(row, column)) return;
    row_ = row;
    column_ = column;
    pending_ = false;
}

void CharGrid::line_feed() {
    column_ = 1;
    ++row_;
}

void CharGrid::scroll_if_below() {
    if (row_ > grid_rows) {
        scroll(row_ - grid_rows);
        row_ = grid_rows;
    }
}

void CharGrid::scroll(int rows) {
    // Many line feeds in one print can push row_ far down; without this limit, shift would pass
    // the end of cells_.
    rows = std::min(rows, grid_rows);
    const auto shift = static_cast<std::ptrdiff_t>(rows) * grid_columns;
    // Rows that come into view take the colours current at the scroll, which may differ from those
    // at the line feed.
    const Cell blank_cell{32, static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
    // Rows that move onto equal rows (a blank screen scrolling) change
    // nothing, so they need no new picture.
    bool changed = false;
    // from runs ahead of to, so copying front to back reads a cell before it is overwritten.
    for (auto to = cells_.begin(), from = cells_.begin() + shift; to != cells_.end(); ++to) {
        const Cell next = from != cells_.end() ? *from++ : blank_cell;
        if (*to != next) {
            *to = next;
            changed = true;
        }
    }
    if (changed) ++version_;
}

void CharGrid::put(std::uint8_t code) {
    scroll_if_below();
    Cell& c = cells_[index_of(row_, column_)];
    const Cell drawn{code, static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
    if (c != drawn) {
        c = drawn;
        ++version_;
    }
    if (++column_ > grid_columns) line_feed();
}

void CharGrid::glyph(std::uint8_t code, bool ends_print) {
    // A glyph ending the print in the last cell leaves the line break
    // pending instead of scrolling the screen.
    const bool last_cell = ends_print && row_ >= grid_rows && column_ == grid_columns;
    put(code);
    if (last_cell) {
        // put has already wrapped to row 31, column 1. Going back to row 30, column 40 holds the
        // scroll off until a later print takes the break, or a cursor move or blank drops it.
        row_ = grid_rows;
        column_ = grid_columns;
        pending_ = true;
    }
}

void CharGrid::print(std::string_view text, bool new_line) {
    if (text.empty() && !new_line) return;
    if (pending_) {
        pending_ = false;
        line_feed();
    }
    // The line end adds codes 13 and 10, so with new_line no glyph of the text is the last code
    // and none leaves a break pending.
    const std::size_t count = text.size() + (new_line ? 2 : 0);
    for (std::size_t i = 0; i < count; ++i) {
        const auto code = static_cast<std::uint8_t>(i < text.size() ? text[i] : (i == text.size() ? 13 : 10));
        const bool last = i + 1 == count;
        switch (code) {
            case 7:
                if (on_bell) on_bell();
                break;
            case 8:
                if (column_ > 1) --column_;
                break;
            case 9: {
                // Tab stops lie at columns 1, 9, 17 and so on: from column 6, 8 - 5 % 8 gives 3
                // spaces, which lead to column 9.
                const int spaces = 8 - (column_ - 1) % 8;
                for (int s = 0; s < spaces; ++s) glyph(32, last && s + 1 == spaces);
                break;
            }
            case 10: line_feed(); break;
            case 13: column_ = 1; break;
            default: glyph(code, last); break;
        }
    }
    const auto final_code = static_cast<std::uint8_t>(new_line ? 10 : text.back());
    if (final_code == 10) scroll_if_below();
}

int CharGrid::read_cell(int row, int column) const {
    return on_grid(row, column) ? cells_[index_of(row, column)].code : 0;
}

int CharGrid::read_cell_colours(int row, int column) const {
    if (!on_grid(row, column)) return 0;
    const Cell& c = cells_[index_of(row, column)];
    return c.background * 256 + c.foreground;
}

const Cell& CharGrid::cell(int row, int column) const { return cells_[index_of(row, column)]; }

void CharGrid::render_cell(int row, int column, Picture& picture) const {
    const Cell& c = cells_[index_of(row, column)];
    const auto& glyph = cp437_font[c.code];
    for (int y = 0; y < 8; ++y) {
        std::uint8_t* out = &picture[static_cast<std::size_t>((row - 1) * 8 + y) * picture_width +
                                     static_cast<std::size_t>((column - 1) * 8)];
        const std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
        // The top bit is the leftmost pixel: bits of 0xC0 give x 0 and 1 the foreground and the
        // rest the background.
        for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? c.foreground : c.background;
    }
}
