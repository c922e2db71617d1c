// Whether the grid has changed since the picture was last presented: its
// version against the one presented. A backend presents only when it has,
// and a new one presents its first picture whatever the grid's version.
#pragma once

#include <cstdint>

#include "screen/char_grid.h"

class PresentedVersion {
public:
    // A surface that shows the grid as it is at first (the headless screen's
    // count of presents) starts as presented; one that shows nothing yet
    // does not.
    explicit PresentedVersion(bool shown_at_start = false) : valid_(shown_at_start) {}

    bool changed(const CharGrid& grid) const { return !valid_ || grid.version() != version_; }
    // The grid as it is now was presented.
    void presented(const CharGrid& grid) {
        version_ = grid.version();
        valid_ = true;
    }

private:
    std::uint64_t version_ = 0;
    bool valid_;
};
