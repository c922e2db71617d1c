// The picture a pixel display shows, kept beside the grid it was drawn
// from: each present draws into it, with the 8x8 font, only the cells the
// cell diff (screen/cell_diff.h) finds changed, and hands on the diff's
// changed spans, so that the backend puts only those pixels on its surface.
#pragma once

#include <memory>

#include "screen/cell_diff.h"
#include "screen/char_grid.h"

class PictureCache {
public:
    PictureCache();

    // Draws the cells that differ from those last drawn into the picture;
    // every cell the first time and after forget(). The changed spans of
    // each row.
    ChangedRows update(const CharGrid& grid);
    // The surface lost what it showed: the next update draws every cell.
    void forget() { diff_.forget(); }
    // The picture as palette indices, up to date with the last update.
    const Picture& indices() const { return *indices_; }

private:
    CellDiff diff_;
    std::unique_ptr<Picture> indices_;
};
