/*
 * Redraws only the cells that differ from a remembered copy of the grid, and joins the changed
 * rows into bands. The copy and the picture are updated together, cell by cell, so a cell that
 * compares equal is already drawn.
 */
#include "screen/picture_cache.h"

#include <algorithm>

PictureCache::PictureCache() : indices_(std::make_unique<Picture>()) {}

ChangedRows PictureCache::update(const CharGrid& grid) {
    ChangedRows changed;
    for (int row = 1; row <= grid_rows; ++row) {
        RowSpan& span = changed[static_cast<std::size_t>(row - 1)];
        for (int column = 1; column <= grid_columns; ++column) {
            Cell& shown =
                shown_[static_cast<std::size_t>(row - 1) * grid_columns + static_cast<std::size_t>(column - 1)];
            const Cell& cell = grid.cell(row, column);
            // Until the first update, and after forget(), the copy proves nothing about the
            // surface, so even equal cells are drawn.
            if (valid_ && shown == cell) continue;
            shown = cell;
            grid.render_cell(row, column, *indices_);
            span.first = std::min(span.first, column);
            span.last = std::max(span.last, column);
        }
    }
    valid_ = true;
    return changed;
}

std::vector<ChangedBand> changed_bands(const ChangedRows& changed) {
    std::vector<ChangedBand> bands;
    bool in_band = false;
    for (int row = 1; row <= grid_rows; ++row) {
        const RowSpan& span = changed[static_cast<std::size_t>(row - 1)];
        if (span.empty()) {
            in_band = false;
            continue;
        }
        if (!in_band) bands.push_back({row, row, span.first, span.last});
        in_band = true;
        // Each row widens its band: columns 5-7 and then 2-6 give 2-7.
        ChangedBand& band = bands.back();
        band.last = row;
        band.left = std::min(band.left, span.first);
        band.right = std::max(band.right, span.last);
    }
    return bands;
}
