/*
 * Joins neighbouring changed rows into rectangles in one pass, the last band growing until an
 * empty row closes it.
 */
#include "screen/cell_diff.h"

std::vector<ChangedBand> changed_bands(const ChangedRows& changed) {
    std::vector<ChangedBand> bands;
    bool in_band = false;
    for (int row = 1; row <= grid_rows; ++row) {
        const RowSpan& span = changed[static_cast<std::size_t>(row - 1)];
        if (span.empty()) {
            in_band = false;
            continue;
        }
        // Starts from this row's own span: a default left of 0 would win every min below.
        if (!in_band) bands.push_back({row, row, span.first, span.last});
        in_band = true;
        ChangedBand& band = bands.back();
        band.last = row;
        // Spans 5..6 and 30..31 in adjoining rows give columns 5..31, unchanged cells between them
        // included.
        band.left = std::min(band.left, span.first);
        band.right = std::max(band.right, span.last);
    }
    return bands;
}
