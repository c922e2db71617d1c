#include "game/scatter.h"

#include <array>
#include <cmath>

#include "game/play_field.h"
#include "screen/screen.h"
#include "screens/layout.h"
#include "screens/letter_colour.h"

namespace {

constexpr int area_rows = scatter_bottom - scatter_top + 1;     // 18
constexpr int area_columns = scatter_right - scatter_left + 1;  // 30

bool has_room(int row, int column) {
    using field::blank;
    return read_cell(row, column - 1) == blank && read_cell(row, column + 1) == blank &&
           read_cell(row, column) == blank;
}

// Which cells of the area could still take an item, and how many. Only the
// scatter prints into the area, so only its own items ever take room away.
class Room {
public:
    Room() {
        for (int row = scatter_top; row <= scatter_bottom; ++row)
            for (int column = scatter_left; column <= scatter_right; ++column) mark(row, column, has_room(row, column));
    }
    int left() const { return free_; }
    // An item at (row, column) takes the room of its cell and its neighbours.
    void taken(int row, int column) {
        for (int c = column - 1; c <= column + 1; ++c)
            if (c >= scatter_left && c <= scatter_right) mark(row, c, has_room(row, c));
    }

private:
    void mark(int row, int column, bool room) {
        bool& cell = room_[static_cast<std::size_t>((row - scatter_top) * area_columns + column - scatter_left)];
        free_ += int(room) - int(cell);
        cell = room;
    }
    std::array<bool, std::size_t{area_rows} * area_columns> room_{};
    int free_ = 0;
};

int item_code(int item, int letter_count) { return item > letter_count ? block_code : 64 + item; }

}  // namespace

int scatter_items(int letter_count, int item_count) {
    Room room;
    int item = 1;
    while (item <= item_count && room.left() > 0) {
        const int column = static_cast<int>(std::floor(random_unit() * area_columns)) + scatter_left;
        const int row = static_cast<int>(std::floor(random_unit() * area_rows)) + scatter_top;
        if (!has_room(row, column)) continue;
        const int code = item_code(item, letter_count);
        move_cursor(row, column);
        set_foreground(item_colour(code));
        print_text(character(code), false);
        room.taken(row, column);
        ++item;
    }
    return item - 1;
}
