#include "screens/instructions.h"

#include <string>

#include "screen/screen.h"
#include "screens/layout.h"

namespace {

// Box-drawing and arrow codes of the font.
constexpr int rail_tee = 194;
constexpr int rule_line = 196;

void draw_instructions() {
    // Blank in the colours the title screen left: white on light blue. From
    // here on only the foreground changes.
    move_cursor(1, 1);
    print_text(repeat(32, grid_columns * grid_rows), false);

    const std::string rail = repeat(rail_tee, 10);
    const std::string rule = repeat(rule_line, 38);

    // The hoist under its rail, with the ways it can move; beside it the
    // first rule.
    // clang-format off
    const LayoutStep hoist_picture[] = {
        {2, 4, colour::light_grey, "\xda"},
        {2, 5, colour::light_grey, rail},
        {2, 15, colour::light_grey, "\xbf"},
        {3, 9, colour::dark_grey, "\xb3"},
        {4, 8, colour::light_grey, "\xda\xc1\xbf"},
        {5, 8, colour::light_grey, "/ \\"},
        {6, 9, colour::white, "\x18"},
        {7, 9, colour::white, "|"},
        {8, 9, colour::white, "\x19"},
        {5, 5, colour::white, "\x1b-"},
        {5, 12, colour::white, "-\x1a"},
        {2, 18, colour::white, " ZARNO can only move "},
        {4, 18, colour::white, "    LEFT or RIGHT    "},
        {6, 18, colour::white, "  when it is at the  "},
        {8, 18, colour::white, "  highest position   "},
        {10, 2, colour::white, rule},
    };

    // The hoist lowering the A towards the empty truck, beside B to E, each
    // letter in its colour on the field.
    const LayoutStep delivery_picture[] = {
        {12, 4, colour::dark_grey, "\xb3"},
        {13, 4, colour::dark_grey, "\xb3"},
        {14, 4, colour::dark_grey, "\xb3"},
        {15, 4, colour::dark_grey, "\xb3"},
        {16, 4, colour::dark_grey, "\xb3"}, {0, 0, colour::light_red, "  B"}, {0, 0, colour::light_cyan, " C"}, {0, 0, colour::light_green, " D"}, {0, 0, colour::yellow, " E"},
        {17, 3, colour::light_grey, "\xda\xc1\xbf"},
        {18, 3, colour::light_grey, "\\"}, {0, 0, colour::light_magenta, "A"}, {0, 0, colour::light_grey, "/"},
        {20, 4, colour::white, "__"}, {0, 0, colour::light_cyan, "\xdb"},
        {21, 4, colour::black, "O O"},
    };

    const LayoutStep second_rules[] = {
        {12, 18, colour::white, "   use SPACE KEY to   ", true},
        {14, 18, colour::white, "  PICK UP or RELEASE  ", true},
        {16, 18, colour::white, "    the letter and    ", true},
        {18, 18, colour::white, " DROP it on the TRUCK ", true},
        {20, 18, colour::white, "    alphabetically    ", true},
        {22, 2, colour::white, rule, true},
        {0, 0, -1, "", true},
        {0, 0, -1, "    Move other letters first if they   ", true},
        {0, 0, -1, "      block your way to the truck      ", true},
        {0, 0, -1, "", true},
        {0, 0, -1, " When ZARNO is at the highest position,", true},
        {0, 0, -1, "      it can't release the letter.     ", true},
        {0, 0, -1, "             be careful !              ", true},
    };
    // clang-format on

    draw_layout(hoist_picture);
    draw_layout(delivery_picture);
    draw_layout(second_rules);
}

}  // namespace

void instructions_screen(bool& show_instructions) {
    if (!show_instructions) return;
    show_instructions = false;
    draw_instructions();

    // Any key goes on to the game; the key itself is thrown away.
    do {
        key_wait_ms(10);
    } while (read_key().empty());
}
