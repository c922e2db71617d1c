/*
 * Gives the cell diff a callback that renders one cell into the heap-allocated picture.
 */
#include "screen/picture_cache.h"

PictureCache::PictureCache() : indices_(std::make_unique<Picture>()) {}

ChangedRows PictureCache::update(const CharGrid& grid) {
    return diff_.update(grid, [&](int row, int column) { grid.render_cell(row, column, *indices_); });
}
