#include "screens/quit_confirm.h"

#include <string>

#include "game/play_field.h"
#include "screen/screen.h"
#include "screens/layout.h"
#include "screens/saved_cells.h"
#include "screens/status_line.h"

namespace {

// The box covers columns 14 to 26 of rows 14 to 16, the middle of the field.
constexpr int box_top = 14;
constexpr int box_left = 14;
constexpr int box_rows = 3;
constexpr int box_columns = 13;

void draw_box() {
    const std::string line = repeat(196, box_columns - 2);
    // clang-format off
    const LayoutStep box[] = {
        {box_top,     box_left, colour::white, "\xda"}, {0, 0, -1, line},          {0, 0, -1, "\xbf"},
        {box_top + 1, box_left, colour::white, "\xb3"}, {0, 0, -1, "QUIT? [Y/N]"}, {0, 0, -1, "\xb3"},
        {box_top + 2, box_left, colour::white, "\xc0"}, {0, 0, -1, line},          {0, 0, -1, "\xd9"},
    };
    // clang-format on
    draw_layout(box);
}

std::string upper_case(std::string key) {
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

}  // namespace

void quit_confirmation(GameState& state, std::int32_t& escape_flag) {
    const SavedCells saved(box_top, box_left, box_rows, box_columns);
    draw_box();

    // Y leaves the game; N or Escape goes back to play. Every other key is
    // read and thrown away while the status line keeps being redrawn.
    // Held keys are not asked here: an arrow or space tapped in the last
    // quarter second before the next frame acts once there, as any tap does
    // (HeldKeys::tap_memory); older taps are forgotten.
    const std::string answers{"\x1bYN"};
    for (;;) {
        const std::string key = upper_case(read_key());
        escape_flag = key == "Y" ? yes : no;
        status_line(state, false);
        key_wait_ms(field::frame_wait_ms);
        if (!key.empty() && answers.find(key) != std::string::npos) break;
    }

    saved.restore();
}
