#include "screens/time_over.h"

#include <string_view>

#include "screen/screen.h"
#include "screens/layout.h"

namespace {

constexpr std::string_view blank_36 = "                                    ";
constexpr std::string_view blank_37 = "                                     ";

// Rows 4 to 26 from column 1: the field under the rail, leaving the depot's
// columns and the road as they were.
// clang-format off
constexpr LayoutStep panel[] = {
    {4, 1, colour::white, blank_36, true},
    {0, 0, -1, blank_36, true},
    {0, 0, -1, blank_36, true},
    {0, 0, -1, blank_36, true},
    {0, 0, -1, "       TTTTT   III   M   M  EEEEE   ", true},
    {0, 0, -1, "         T      I    MM MM  E       ", true},
    {0, 0, -1, "         T      I    M M M  EEE     ", true},
    {0, 0, -1, "         T      I    M M M  E       ", true},
    {0, 0, -1, "         T     III   M   M  EEEEE   ", true},
    {0, 0, -1, blank_36, true},
    {0, 0, -1, blank_36, true},
    {0, 0, -1, blank_36, true},
    {0, 0, -1, blank_36, true},
    {0, 0, -1, "        OOO   V   V  EEEEE  RRRR    ", true},
    {0, 0, -1, "       O   O  V   V  E      R   R   ", true},
    {0, 0, -1, "       O   O  V   V  EEEE   RRRR    ", true},
    {0, 0, -1, "       O   O   V V   E      R   R   ", true},
    {0, 0, -1, "        OOO     V    EEEEE  R   R   ", true},
    {0, 0, -1, blank_36, true},
    {0, 0, -1, blank_37, true},
    {0, 0, -1, blank_37, true},
    {0, 0, -1, blank_37, true},
    {0, 0, -1, blank_37, true},
};
// clang-format on

}  // namespace

void time_over_screen() {
    // White on the stage's own background.
    set_foreground(colour::white);
    draw_layout(panel);
    // Keys typed meanwhile stay for the title screen.
    sleep_ms(3000);
}
