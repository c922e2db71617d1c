#include "game/stage_setup.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "game/scatter.h"
#include "game/stage_parameters.h"
#include "screen/screen.h"
#include "screens/backdrop.h"
#include "screens/layout.h"
#include "screens/letter_colour.h"
#include "tests/golden.h"
#include "tests/support/headless.h"

namespace {

struct Place {
    int column, row;
};

// The two random numbers of an attempt at this cell: column first, then row.
void aim(std::vector<double>& numbers, Place p) {
    numbers.push_back((p.column - 5 + 0.5) / 30.0);
    numbers.push_back((p.row - 7 + 0.5) / 18.0);
}

std::vector<double> aimed_at(const std::vector<Place>& places) {
    std::vector<double> numbers;
    for (Place p : places) aim(numbers, p);
    return numbers;
}

// A number no generator would give by chance, to see where the draws stop.
constexpr double sentinel = 0.6180339887;

struct Items {
    std::map<int, int> count;                  // by code
    std::map<int, std::pair<int, int>> where;  // a letter's row and column
};

Items items_on_screen() {
    Items items;
    for (int row = 1; row <= 30; ++row) {
        for (int column = 1; column <= 40; ++column) {
            const int code = read_cell(row, column);
            if (code == block_code || (code >= 'A' && code <= 'Z')) {
                ++items.count[code];
                items.where[code] = {row, column};
            }
        }
    }
    return items;
}

int foreground_at(int row, int column) { return read_cell_colours(row, column) % 256; }

void fresh_field() {
    GameState state;
    stage_backdrop(state, 1);
}

}  // namespace

TEST(StageParameters, TableOfStages) {
    struct Row {
        int stage, letters, blocks, items, time_limit, seconds;
    };
    const std::vector<Row> table = {
        {1, 3, 0, 3, 70, 5},      {2, 6, 2, 8, 100, 6},      {3, 9, 4, 13, 130, 7},      {4, 12, 6, 18, 160, 8},
        {5, 15, 8, 23, 190, 9},   {6, 18, 10, 28, 220, 10},  {7, 21, 12, 33, 250, 10},   {8, 24, 14, 38, 280, 10},
        {9, 26, 16, 42, 300, 10}, {10, 26, 18, 44, 300, 10}, {50, 26, 98, 124, 300, 10}, {99, 26, 196, 222, 300, 10},
    };
    for (const Row& r : table) {
        const StageParameters p = stage_parameters(r.stage);
        EXPECT_EQ(p.letters, r.letters) << r.stage;
        EXPECT_EQ(p.blocks, r.blocks) << r.stage;
        EXPECT_EQ(p.items, r.items) << r.stage;
        EXPECT_EQ(p.time_limit, r.time_limit) << r.stage;
        EXPECT_EQ(p.seconds_per_delivery, r.seconds) << r.stage;
    }
}

// The whole set-up from the stage before: fields, and what lies on the field.
TEST(StageSetup, EveryStageFromTheOneBefore) {
    struct Row {
        int before, stage, letters, blocks, time_limit, seconds;
    };
    const std::vector<Row> table = {
        {0, 1, 3, 0, 70, 5},         {1, 2, 6, 2, 100, 6},     {2, 3, 9, 4, 130, 7},       {3, 4, 12, 6, 160, 8},
        {4, 5, 15, 8, 190, 9},       {5, 6, 18, 10, 220, 10},  {6, 7, 21, 12, 250, 10},    {7, 8, 24, 14, 280, 10},
        {8, 9, 26, 16, 300, 10},     {9, 10, 26, 18, 300, 10}, {98, 99, 26, 196, 300, 10}, {99, 99, 26, 196, 300, 10},
        {150, 99, 26, 196, 300, 10},
    };
    for (const Row& r : table) {
        HeadlessScreen screen;
        Game game;
        game.state.stage_number = r.before;
        game.state.time_limit = 3;
        game.state.next_letter = 'M';
        stage_setup(game);
        const GameState& s = game.state;
        EXPECT_EQ(s.stage_number, r.stage) << r.before;
        EXPECT_EQ(s.letter_count, r.letters) << r.stage;
        EXPECT_EQ(s.time_limit, r.time_limit) << r.stage;
        EXPECT_EQ(s.seconds_per_delivery, r.seconds) << r.stage;
        EXPECT_EQ(s.next_letter, 'A') << r.stage;
        EXPECT_EQ(s.background_colour, stage_colour(r.stage)) << r.stage;

        const Items items = items_on_screen();
        EXPECT_EQ(items.count.count(block_code) ? items.count.at(block_code) : 0, r.blocks) << r.stage;
        for (int code = 'A'; code <= 'Z'; ++code) {
            const bool on_stage = code < 'A' + r.letters;
            ASSERT_EQ(items.count.count(code) ? items.count.at(code) : 0, on_stage ? 1 : 0)
                << char(code) << " stage " << r.stage;
            if (on_stage) {
                auto [row, column] = items.where.at(code);
                EXPECT_EQ(foreground_at(row, column), letter_colour(code)) << char(code);
            }
        }
    }
}

TEST(StageSetup, StartStatesWhateverThePreviousStageLeft) {
    HeadlessScreen screen;
    Game game;
    GameState& s = game.state;
    s.stage_number = 4;
    s.time_over = yes;
    s.stage_cleared = yes;
    s.score = 1234;
    s.high_score = 5678;
    s.escape_flag = yes;
    game.play.hoist = {30, 20, 31, 20, hoist_action::grip, 1, 'Q', yes};
    game.play.truck = {truck_states::driving_off, 39, 17, 2, 'Q', 1};
    game.play.bonus_notice = yes;
    game.play.bonus_frames = 3;
    stage_setup(game);

    EXPECT_EQ(s.time_over, no);
    EXPECT_EQ(s.stage_cleared, no);
    const HoistState& h = game.play.hoist;
    EXPECT_EQ(h.column, 5);
    EXPECT_EQ(h.row, 6);
    EXPECT_EQ(h.action, hoist_action::idle);
    EXPECT_EQ(h.carrying, 0);
    EXPECT_EQ(h.carried_code, 32);
    EXPECT_EQ(game.play.truck.state, truck_states::new_truck);
    // Everything else keeps its value.
    EXPECT_EQ(s.score, 1234);
    EXPECT_EQ(s.high_score, 5678);
    EXPECT_EQ(s.escape_flag, yes);
    EXPECT_EQ(h.previous_column, 31);
    EXPECT_EQ(h.space_latch, yes);
    EXPECT_EQ(game.play.truck.column, 39);
    EXPECT_EQ(game.play.truck.load, 'Q');
    EXPECT_EQ(game.play.bonus_frames, 3);
    // Nothing but the backdrop and the items is drawn: no hoist, no truck,
    // no status line until the first frame.
    EXPECT_EQ(screen.text_rows(4, 6).find_first_not_of(" \n"), std::string::npos);
    EXPECT_EQ(screen.text_rows(25, 26), std::string(37, ' ') + "███\n" + std::string(37, ' ') + "███\n");
    EXPECT_EQ(screen.text_rows(28, 30).find_first_not_of(" \n"), std::string::npos);
}

// Stage 1: A at row 8 column 10; an attempt beside it fails; B two columns on;
// an attempt on A itself fails; C in the bottom left corner of the area.
TEST(StageSetup, StageOnePicture) {
    HeadlessScreen screen;
    std::vector<double> numbers = aimed_at({{10, 8}, {11, 8}, {12, 8}, {10, 8}, {5, 24}});
    numbers.push_back(sentinel);
    screen.script_random(numbers);
    Game game;
    stage_setup(game);
    expect_golden_screen(screen, "stage_1_set_up");
    EXPECT_EQ(random_unit(), sentinel);  // ten numbers drawn, failed attempts included
}

TEST(Scatter, ColumnFirstThenRowFailedAttemptsIncluded) {
    HeadlessScreen screen;
    fresh_field();
    std::vector<double> numbers = {0.999,   0.0,    // column 34, row 7 (row 24, column 5 if read the other way)
                                   0.0,     0.999,  // column 5, row 24
                                   0.99,    0.01,   // column 34, row 7: on A itself, fails
                                   0.95,    0.0,    // column 33, row 7: beside A, fails
                                   0.9,     0.0,    // column 32, row 7: one space from A, B
                                   0.5,     0.5,    // column 20, row 16: the first block
                                   0.52,    0.5,    // column 20 again, fails
                                   0.54,    0.5,    // column 21, beside it, fails
                                   0.57,    0.5,    // column 22, the second block
                                   sentinel};
    screen.script_random(numbers);
    EXPECT_EQ(scatter_items(3, 5), 5);
    EXPECT_EQ(random_unit(), sentinel);

    const std::vector<std::tuple<int, int, int>> expected = {
        {7, 34, 'A'}, {24, 5, 'B'}, {7, 32, 'C'}, {16, 20, '*'}, {16, 22, '*'}};
    for (auto [row, column, code] : expected) {
        EXPECT_EQ(read_cell(row, column), code) << row << "," << column;
        EXPECT_EQ(foreground_at(row, column), item_colour(code)) << row << "," << column;
        EXPECT_EQ(read_cell_colours(row, column) / 256, 9);  // the stage colour
    }
    EXPECT_EQ(items_on_screen().count.size(), 4u);  // A, B, C and the blocks: nothing else
    EXPECT_EQ(items_on_screen().count.at(block_code), 2);
}

TEST(Scatter, TheSpacingTestReadsTheScreen) {
    HeadlessScreen screen;
    fresh_field();
    move_cursor(7, 4);
    print_text("#", false);  // just outside the area, beside column 5
    screen.script_random(aimed_at({{5, 7}, {6, 7}, {5, 8}}));
    EXPECT_EQ(scatter_items(1, 1), 1);
    EXPECT_EQ(read_cell(7, 5), 32);
    EXPECT_EQ(read_cell(7, 6), 'A');
}

TEST(Scatter, SameNumbersSameCellsInTheSameOrder) {
    std::string first, second;
    for (std::string* dump : {&first, &second}) {
        HeadlessScreen screen;
        screen.state().random->seed(1234);
        Game game;
        game.state.stage_number = 98;
        stage_setup(game);
        *dump = screen_dump(screen);
    }
    EXPECT_EQ(first, second);
}

TEST(Scatter, OnlyInsideTheAreaAndNeverSideBySide) {
    for (int seed : {1, 2, 3, 42, 2024}) {
        HeadlessScreen screen;
        screen.state().random->seed(seed);
        Game game;
        game.state.stage_number = 98;
        stage_setup(game);
        int items = 0;
        for (int row = 1; row <= 30; ++row) {
            for (int column = 1; column <= 40; ++column) {
                const int code = read_cell(row, column);
                if (code != block_code && !(code >= 'A' && code <= 'Z')) continue;
                ++items;
                EXPECT_TRUE(row >= 7 && row <= 24 && column >= 5 && column <= 34) << row << "," << column;
                EXPECT_EQ(read_cell(row, column + 1), 32) << row << "," << column;
            }
        }
        EXPECT_EQ(items, 222) << "seed " << seed;
    }
}

// Items every third column, and the last column, of every row: no cell of
// the area keeps both its neighbours free, after 11 x 18 = 198 items of the
// 222 that stage 99 asks for. The scatter must stop there without drawing
// another number.
TEST(Scatter, StopsWhenNoCellCanTakeAnItem) {
    std::vector<Place> places;
    for (int row = 7; row <= 24; ++row) {
        for (int column = 5; column <= 32; column += 3) places.push_back({column, row});
        places.push_back({34, row});
        if (row == 12) places.push_back({33, row});  // fails: beside two items
    }
    HeadlessScreen screen;
    std::vector<double> numbers = aimed_at(places);
    numbers.push_back(sentinel);
    screen.script_random(numbers);
    Game game;
    game.state.stage_number = 98;
    stage_setup(game);
    EXPECT_EQ(random_unit(), sentinel);

    const Items items = items_on_screen();
    for (int code = 'A'; code <= 'Z'; ++code) EXPECT_EQ(items.count.at(code), 1) << char(code);
    EXPECT_EQ(items.count.at(block_code), 198 - 26);
    EXPECT_EQ(items.where.at('A'), std::make_pair(7, 5));
    EXPECT_EQ(items.where.at('K'), std::make_pair(7, 34));
    EXPECT_EQ(read_cell(24, 34), block_code);
}

// With a single cell left, the scatter goes on drawing until it hits it.
TEST(Scatter, KeepsDrawingWhileOneCellIsLeft) {
    HeadlessScreen screen;
    fresh_field();
    std::vector<Place> places;
    for (int row = 7; row <= 24; ++row) {
        for (int column = 5; column <= 32; column += 3) places.push_back({column, row});
        if (row != 24) places.push_back({34, row});
    }
    for (int miss = 0; miss < 50; ++miss) places.push_back({6 + miss % 20, 7 + miss % 18});  // all taken
    places.push_back({34, 24});
    std::vector<double> numbers = aimed_at(places);
    numbers.push_back(sentinel);
    screen.script_random(numbers);
    EXPECT_EQ(scatter_items(0, 222), 198);
    EXPECT_EQ(read_cell(24, 34), block_code);
    EXPECT_EQ(random_unit(), sentinel);
}
