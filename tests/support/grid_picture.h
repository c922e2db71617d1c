// The whole grid as a picture of palette indices, for tests and
// benchmarks (a backend draws only the cells that changed, through
// screen/picture_cache.h).
#pragma once

#include "screen/char_grid.h"

void render_grid(const CharGrid& grid, Picture& picture);
