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
    print_text(repeat(32, 40 * 30), false);

    const std::string rail = repeat(rail_tee, 10);
    const std::string rule = repeat(rule_line, 38);

    // The hoist under its rail, with the ways it can move; beside it the
    // first rule.
    // clang-format off
    const LayoutStep hoist_picture[] = {
        {2, 4, 7, "\xda"},
        {2, 5, 7, rail},
        {2, 15, 7, "\xbf"},
        {3, 9, 8, "\xb3"},
        {4, 8, 7, "\xda\xc1\xbf"},
        {5, 8, 7, "/ \\"},
        {6, 9, 15, "\x18"},
        {7, 9, 15, "|"},
        {8, 9, 15, "\x19"},
        {5, 5, 15, "\x1b-"},
        {5, 12, 15, "-\x1a"},
        {2, 18, 15, " ZARNO can only move "},
        {4, 18, 15, "    LEFT or RIGHT    "},
        {6, 18, 15, "  when it is at the  "},
        {8, 18, 15, "  highest position   "},
        {10, 2, 15, rule},
    };

    // The hoist lowering the A towards the empty truck, beside B to E, each
    // letter in its colour on the field.
    const LayoutStep delivery_picture[] = {
        {12, 4, 8, "\xb3"},
        {13, 4, 8, "\xb3"},
        {14, 4, 8, "\xb3"},
        {15, 4, 8, "\xb3"},
        {16, 4, 8, "\xb3"}, {0, 0, 12, "  B"}, {0, 0, 11, " C"}, {0, 0, 10, " D"}, {0, 0, 14, " E"},
        {17, 3, 7, "\xda\xc1\xbf"},
        {18, 3, 7, "\\"}, {0, 0, 13, "A"}, {0, 0, 7, "/"},
        {20, 4, 15, "__"}, {0, 0, 11, "\xdb"},
        {21, 4, 0, "O O"},
    };

    const LayoutStep second_rules[] = {
        {12, 18, 15, "   use SPACE KEY to   ", true},
        {14, 18, 15, "  PICK UP or RELEASE  ", true},
        {16, 18, 15, "    the letter and    ", true},
        {18, 18, 15, " DROP it on the TRUCK ", true},
        {20, 18, 15, "    alphabetically    ", true},
        {22, 2, 15, rule, true},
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
