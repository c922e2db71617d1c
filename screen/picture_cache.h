// The picture a display shows, kept beside the grid it was drawn from: each
// present draws only the cells that differ from the ones drawn last time,
// and tells the backend which columns of which rows changed, so that it
// puts only those pixels on its surface. A frame of play changes the
// hoist's few cells and the clock; nothing else is drawn again.
#pragma once

#include <array>
#include <memory>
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

class PictureCache {
public:
    PictureCache();

    // Draws the cells that differ from those last drawn into the picture;
    // every cell the first time and after forget(). The changed spans of
    // each row.
    ChangedRows update(const CharGrid& grid);
    // The surface lost what it showed: the next update draws every cell.
    void forget() { valid_ = false; }
    // The picture as palette indices, up to date with the last update.
    const Picture& indices() const { return *indices_; }

private:
    std::array<Cell, std::size_t{grid_columns} * grid_rows> shown_{};
    bool valid_ = false;
    std::unique_ptr<Picture> indices_;
};
