// Which cells of the grid changed since the last present: each present
// compares the grid with the cells it showed last time, and tells the
// backend which columns of which rows differ, so that it draws only those.
// A frame of play changes the hoist's few cells and the clock; nothing else
// is drawn again. Any backend draws from it: one with pixels through
// PictureCache (screen/picture_cache.h), one with text by writing the
// changed cells itself.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "screen/char_grid.h"

// The columns of one grid row that changed, first..last (1-based); none
// when first > last.
struct RowSpan {
    int first = grid_columns + 1;
    int last = 0;
    bool empty() const { return first > last; }
    bool operator==(const RowSpan&) const = default;
};
using ChangedRows = std::array<RowSpan, grid_rows>;

// A run of neighbouring rows that changed, first..last, with the columns
// left..right that hold every change in them (1-based).
struct ChangedBand {
    int first = 0, last = 0, left = 0, right = 0;
    bool operator==(const ChangedBand&) const = default;
};
// The runs of changed rows, top to bottom; a row without a change ends a run.
std::vector<ChangedBand> changed_bands(const ChangedRows& changed);

class CellDiff {
public:
    // The changed spans of each row since the last update: every cell the
    // first time and after forget(). on_changed(row, column) is called for
    // each cell that differs, in reading order.
    template <class OnChanged>
    ChangedRows update(const CharGrid& grid, OnChanged on_changed);
    ChangedRows update(const CharGrid& grid) {
        return update(grid, [](int, int) {});
    }
    // The surface lost what it showed: the next update gives every cell.
    void forget() { valid_ = false; }

private:
    std::array<Cell, std::size_t{grid_columns} * grid_rows> shown_{};
    bool valid_ = false;
};

template <class OnChanged>
ChangedRows CellDiff::update(const CharGrid& grid, OnChanged on_changed) {
    ChangedRows changed;
    for (int row = 1; row <= grid_rows; ++row) {
        RowSpan& span = changed[static_cast<std::size_t>(row - 1)];
        for (int column = 1; column <= grid_columns; ++column) {
            Cell& shown =
                shown_[static_cast<std::size_t>(row - 1) * grid_columns + static_cast<std::size_t>(column - 1)];
            const Cell& cell = grid.cell(row, column);
            if (valid_ && shown == cell) continue;
            shown = cell;
            on_changed(row, column);
            span.first = std::min(span.first, column);
            span.last = std::max(span.last, column);
        }
    }
    valid_ = true;
    return changed;
}
