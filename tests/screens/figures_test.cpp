/*
 * Checks how the hoist and the truck are drawn, and the colours of the items they carry, on a
 * headless screen. A drawing test makes a HeadlessScreen, calls blank_field() and then the figure
 * functions, and reads the result back as text, as single cells or against a golden picture. The
 * drawing and cell reading functions take no screen argument, so the order in which screens are
 * made and read matters. Figures are redrawn over their last image, so much of the checking is
 * that a step leaves no remains and spares the neighbouring cells.
 */
#include "screens/figures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen.h"
#include "screens/layout.h"
#include "screens/letter_colour.h"
#include "tests/golden.h"
#include "tests/support/headless.h"

namespace {

constexpr int field_colour = 9;

// A play field with nothing on it, drawing in white on the stage colour.
void blank_field() {
    // The tests rely on blank cells reading 15 on 9 after this: the column and row limits of the
    // hoist are checked by looking for cells that differ.
    set_colours(15, field_colour);
    set_grid(40, 30);
}

void put_item(int row, int column, int code) {
    move_cursor(row, column);
    set_foreground(item_colour(code));
    print_text(character(code), false);
}

// Fills rows 25 and 26 with dots, so that cells the truck leaves alone show.
void dotted_road() {
    set_foreground(15);
    for (int row : {25, 26}) {
        move_cursor(row, 1);
        print_text(repeat('.', 40), false);
    }
}

// Both colours come packed in one number, background * 256 + foreground. White on the field is 9 *
// 256 + 15 = 2319, which gives 15 here and 9 in the function below.
int foreground_at(int row, int column) { return read_cell_colours(row, column) % 256; }
int background_at(int row, int column) { return read_cell_colours(row, column) / 256; }

// Characters and backgrounds of the whole grid, with the foreground of every
// cell that is not a space: what the player sees.
std::string visible(const HeadlessScreen& screen) {
    // Foregrounds of spaces are left out because a figure may leave another colour in a cell it
    // blanks, which shows nothing. The commas keep neighbouring numbers apart, so 1 and 5 can't be
    // taken for 15.
    std::string out = screen.text() + screen.backgrounds();
    for (int row = 1; row <= 30; ++row) {
        for (int column = 1; column <= 40; ++column) {
            out += read_cell(row, column) == 32 ? "-" : std::to_string(foreground_at(row, column)) + ",";
        }
    }
    return out;
}

}  // namespace

// The colour follows the letter's distance from A modulo 5. Q is 16 letters after A and 16 % 5 =
// 1, so it shares colour 12 with B. The block '*' is outside this cycle and has colour 0.
TEST(LetterColour, FiveColoursCycleFromA) {
    const std::string by_colour[5][2] = {
        {"AFKPUZ", "13"}, {"BGLQV", "12"}, {"CHMRW", "11"}, {"DINSX", "10"}, {"EJOTY", "14"}};
    for (const auto& group : by_colour)
        for (char letter : group[0]) {
            // The table holds strings, so the colour in the second column has to be turned into a
            // number first.
            EXPECT_EQ(letter_colour(letter), std::stoi(group[1])) << letter;
        }
    EXPECT_EQ(item_colour('*'), 0);
    EXPECT_EQ(item_colour('Q'), 12);
}

TEST(HoistFigure, AtTheTopRowWithArrowsAndNoCable) {
    HeadlessScreen screen;
    blank_field();
    // The arguments are the new column and row, the last column and row, the carrying flag and the
    // item code. Giving the same place twice draws a standing hoist; 32, a space, goes with an
    // empty one.
    hoist_figure(5, 6, 5, 6, 0, 32);
    // The arguments are the column of the tail cell, the load and the bed side. At column 0 the
    // tail falls off the grid, and bed and cab fill columns 1 to 3.
    truck_figure(0, 32, 0);
    expect_golden_screen(screen, "figures_top");
}

TEST(HoistFigure, LoweredOverALetterWithItsCable) {
    HeadlessScreen screen;
    blank_field();
    put_item(24, 20, 'B');
    // A step down from row 23 to 24, which ends with the letter already lying between the claws.
    hoist_figure(20, 24, 20, 23, 0, 32);
    truck_figure(35, 'A', 1);
    expect_golden_screen(screen, "figures_lowered");
    // The open claws straddle the letter without touching it.
    EXPECT_EQ(read_cell(24, 20), 'B');
    EXPECT_EQ(foreground_at(24, 20), 12);
}

TEST(HoistFigure, CarryingALetterAndABlock) {
    HeadlessScreen screen;
    blank_field();
    hoist_figure(12, 10, 12, 10, 1, 'K');
    // Four cells from column -2 on reach to column 1, so the cab alone is in view.
    truck_figure(-2, 32, 0);
    expect_golden_screen(screen, "figures_carrying_letter");

    // Made while the first screen still exists; the drawing calls below are expected to go to this
    // newer one.
    HeadlessScreen second;
    blank_field();
    hoist_figure(35, 15, 35, 15, 1, '*');
    truck_figure(20, 'C', 0);
    expect_golden_screen(second, "figures_carrying_block");
}

TEST(HoistFigure, StaysWithinRowsFourToTwentyFourAndItsFiveColumns) {
    // The outer columns 5 and 35 and the rows 6 and 24 are the ends of the range tried in these
    // tests. At column 5 the figure may use columns 3 to 7, at row 6 the rows 4 to 6.
    for (int column : {5, 20, 35}) {
        for (int row : {6, 15, 24}) {
            HeadlessScreen screen;
            blank_field();
            hoist_figure(column, row, column, row, 1, 'Z');
            for (int r = 1; r <= 30; ++r) {
                for (int c = 1; c <= 40; ++c) {
                    const bool inside = r >= 4 && r <= row && c >= column - 2 && c <= column + 2;
                    if (!inside) {
                        EXPECT_EQ(read_cell(r, c), 32) << r << "," << c;
                        EXPECT_EQ(foreground_at(r, c), 15) << r << "," << c;
                    }
                    // Checked inside the figure too, since the hoist has to keep the stage's
                    // background in its own cells.
                    EXPECT_EQ(background_at(r, c), field_colour);
                }
            }
        }
    }
}

// Every step of the hoist, drawn over its last image, leaves the same picture
// as the new image drawn on an empty field: nothing behind, nothing missing.
TEST(HoistFigure, EveryStepLeavesNoTrace) {
    struct Step {
        int from_column, from_row, to_column, to_row;
    };
    const std::vector<Step> steps = {
        {10, 6, 11, 6},   {11, 6, 10, 6},   {5, 6, 6, 6},     {35, 6, 34, 6},  // sideways at the top
        {10, 6, 10, 7},   {10, 7, 10, 8},   {10, 23, 10, 24},                  // down
        {10, 24, 10, 23}, {10, 8, 10, 7},   {10, 7, 10, 6},                    // up
        {20, 6, 20, 6},   {20, 15, 20, 15},                                    // standing
    };
    for (const Step& s : steps) {
        for (int carrying : {0, 1}) {
            const int code = carrying ? 'G' : 32;
            HeadlessScreen moved;
            blank_field();
            // First a standing image at the old place, then the step, which gets that place as its
            // last position and so knows what to wipe.
            hoist_figure(s.from_column, s.from_row, s.from_column, s.from_row, carrying, code);
            hoist_figure(s.to_column, s.to_row, s.from_column, s.from_row, carrying, code);
            // The picture is taken before the next screen is made, because visible() also reads
            // cells through read_cell, which can't be told which screen to use.
            const std::string after_step = visible(moved);

            HeadlessScreen fresh;
            blank_field();
            hoist_figure(s.to_column, s.to_row, s.to_column, s.to_row, carrying, code);
            EXPECT_EQ(after_step, visible(fresh)) << s.from_column << "," << s.from_row << " -> " << s.to_column << ","
                                                  << s.to_row << " carrying " << carrying;
        }
    }
}

TEST(HoistFigure, RaisingTheEmptyHoistLeavesTheItemBetweenItsClaws) {
    HeadlessScreen screen;
    blank_field();
    put_item(24, 8, 'D');
    hoist_figure(8, 24, 8, 24, 0, 32);
    // One row up, the claws leave columns 7 and 9 of row 24 and these are wiped. Column 8 between
    // them must be spared, or the item would vanish from the field.
    hoist_figure(8, 23, 8, 24, 0, 32);
    EXPECT_EQ(read_cell(24, 8), 'D');
    EXPECT_EQ(foreground_at(24, 8), 10);
    EXPECT_EQ(read_cell(24, 7), 32);
    EXPECT_EQ(read_cell(24, 9), 32);
    EXPECT_EQ(read_cell(23, 8), 32);  // between the claws, now at row 23
}

TEST(HoistFigure, RaisingTheLoadedHoistTakesTheItemUp) {
    HeadlessScreen screen;
    blank_field();
    hoist_figure(8, 24, 8, 24, 1, 'E');
    // With a load, the middle cell of the old row has to be wiped as well, unlike with an empty
    // hoist. Otherwise the letter would show twice, in rows 23 and 24.
    hoist_figure(8, 23, 8, 24, 1, 'E');
    EXPECT_EQ(read_cell(23, 8), 'E');
    EXPECT_EQ(foreground_at(23, 8), 14);
    EXPECT_EQ(read_cell(24, 8), 32);
    EXPECT_EQ(read_cell(22, 8), 193);  // the head above it
}

TEST(HoistFigure, ItemsBesideTheCableAreNotTouched) {
    // Cells two columns off the cable are outside the cable line.
    HeadlessScreen screen;
    blank_field();
    put_item(12, 13, '*');
    put_item(12, 17, 'A');
    // The cable runs down column 15, so the items in columns 13 and 17 are its neighbours at
    // distance two. Row 12 is far above the claws at row 20.
    hoist_figure(15, 20, 15, 19, 0, 32);
    EXPECT_EQ(read_cell(12, 13), '*');
    EXPECT_EQ(read_cell(12, 17), 'A');
    EXPECT_EQ(read_cell(12, 15), 179);
}

// Rows 25 and 26 after one truck image over a dotted road: dots are cells the
// truck leaves alone, blanks its tail cell and the space between the wheels.
TEST(TruckFigure, ClippedToColumnsOneToThirtySevenInTrueColumns) {
    // The column is that of the tail, followed by two bed cells and the cab; the wheels are under
    // the left bed cell and the cab. At 35 the cab would be in column 38 and is cut off, while
    // tail and bed fill 35 to 37.
    struct Case {
        int column;
        std::string body, wheels;
    };
    const std::vector<Case> cases = {
        {-3, "........................................", "........................................"},
        {-2, "█.......................................", "O......................................."},
        {-1, "_█......................................", " O......................................"},
        {0, "__█.....................................", "O O....................................."},
        {1, " __█....................................", " O O...................................."},
        {20, "................... __█.................", "................... O O................."},
        {34, "................................. __█...", "................................. O O..."},
        {35, ".................................. __...", ".................................. O ..."},
        {36, "................................... _...", "................................... O..."},
        {37, ".................................... ...", ".................................... ..."},
        {38, "........................................", "........................................"},
        {41, "........................................", "........................................"},
    };
    for (const Case& c : cases) {
        HeadlessScreen screen;
        blank_field();
        dotted_road();
        truck_figure(c.column, 32, 0);
        EXPECT_EQ(screen.text_rows(25, 26), c.body + "\n" + c.wheels + "\n") << "truck at " << c.column;
    }
}

TEST(TruckFigure, TheLoadSitsInTheBedCellOfItsSide) {
    struct Case {
        int load, side;
        std::string body;
    };
    const std::vector<Case> cases = {
        {'A', 1, "         A_█"}, {'A', 0, "         _A█"}, {32, 1, "         __█"}, {32, 0, "         __█"}};
    for (const Case& c : cases) {
        HeadlessScreen screen;
        blank_field();
        truck_figure(9, c.load, c.side);
        // The size is in bytes, not columns, as the cab character takes more than one byte in
        // UTF-8. Cutting the row at the expected string's own byte count keeps the two comparable.
        EXPECT_EQ(screen.text_rows(25, 25).substr(0, c.body.size()), c.body) << c.load << " side " << c.side;
    }
}

TEST(TruckFigure, ColoursCellByCell) {
    HeadlessScreen screen;
    blank_field();
    truck_figure(10, 'S', 0);
    EXPECT_EQ(foreground_at(25, 10), 15);  // tail
    EXPECT_EQ(foreground_at(25, 11), 15);  // empty bed cell
    EXPECT_EQ(read_cell(25, 12), 'S');
    // S is 18 letters after A and 18 % 5 = 3, which gives the colour of D, 10.
    EXPECT_EQ(foreground_at(25, 12), 10);
    EXPECT_EQ(foreground_at(25, 13), 11);  // cab
    for (int c = 10; c <= 13; ++c) {
        EXPECT_EQ(foreground_at(26, c), 0);
        EXPECT_EQ(background_at(25, c), field_colour);
        EXPECT_EQ(background_at(26, c), field_colour);
    }
}

// Driving right one column a frame, each image wipes the last one's left-over
// cells, and past column 37 the road is blank again.
TEST(TruckFigure, DrivingOffLeavesNothingBehind) {
    for (int side : {0, 1}) {
        std::vector<std::string> alone;  // each image drawn on an empty field
        for (int column = -3; column <= 41; ++column) {
            HeadlessScreen fresh;
            blank_field();
            truck_figure(column, 'P', side);
            alone.push_back(fresh.text_rows(25, 26));
        }
        HeadlessScreen driving;
        blank_field();
        for (int column = -3; column <= 41; ++column) {
            // The blank tail does the wiping: going from 20 to 21 it lands on column 21, where the
            // left bed cell was. A jump of two columns would leave that cell standing, so the
            // truck must move one column at a time.
            truck_figure(column, 'P', side);
            // Columns start at -3, so the image for column -3 has index 0 and the one for 41 has
            // index 44.
            EXPECT_EQ(driving.text_rows(25, 26), alone[static_cast<std::size_t>(column + 3)]) << "column " << column;
        }
        EXPECT_EQ(driving.text_rows(25, 26), std::string(40, ' ') + "\n" + std::string(40, ' ') + "\n");
    }
}

TEST(TruckFigure, ADeliveredLetterIsCutOffAtTheDepot) {
    // Left bed cell: gone once the truck column reaches 37; right: at 36.
    for (auto [side, first_hidden] : {std::pair{1, 37}, std::pair{0, 36}}) {
        // Stops at 38 because the right bed cell is then in column 40, the last one that can be
        // read.
        for (int column = 30; column <= 38; ++column) {
            HeadlessScreen screen;
            blank_field();
            truck_figure(column, 'J', side);
            const int letter_column = column + (side == 1 ? 1 : 2);
            const bool shown = column < first_hidden;
            // Ties the table to the clipping rule: on side 1 the letter is at column + 1, so 36
            // still gives 37 and 37 gives 38, which is hidden. On side 0 it is one further right
            // and goes one step earlier.
            EXPECT_EQ(shown, letter_column <= 37);
            EXPECT_EQ(shown ? 'J' : 32, read_cell(25, letter_column)) << column << " side " << side;
        }
    }
}
