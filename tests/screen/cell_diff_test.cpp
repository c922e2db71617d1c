// The cell diff as a backend without pixels sees it: after each edit of the
// grid, the cells that changed (and only those), each row's changed span,
// and a copy of the cells kept up to date by them alone stays the grid.
#include "screen/cell_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/case_name.h"

namespace {

// Text printed at row, column in the colours given, with a line feed after
// it when asked.
struct Print {
    int row, column;
    const char* text;
    int foreground = 15, background = 0;
    bool line_feed = false;
};

void print_at(CharGrid& grid, const Print& p) {
    grid.set_colours(p.foreground, p.background);
    grid.move_cursor(p.row, p.column);
    grid.print(p.text, p.line_feed);
}

void edit(CharGrid& grid, const std::vector<Print>& prints) {
    for (const Print& p : prints) print_at(grid, p);
}

// What a text backend would write: "row,column" for each changed cell, and
// "row:first-last" for each row's span.
struct Update {
    std::string cells;
    std::string spans;
};

Update update(CellDiff& diff, const CharGrid& grid) {
    Update out;
    const ChangedRows rows = diff.update(grid, [&](int row, int column) {
        out.cells += (out.cells.empty() ? "" : " ") + std::to_string(row) + "," + std::to_string(column);
    });
    for (int row = 1; row <= grid_rows; ++row) {
        const RowSpan& span = rows[static_cast<std::size_t>(row - 1)];
        if (span.empty()) continue;
        out.spans += (out.spans.empty() ? "" : " ") + std::to_string(row) + ":" + std::to_string(span.first) + "-" +
                     std::to_string(span.last);
    }
    return out;
}

struct EditCase {
    const char* name;
    std::vector<Print> edit;
    const char* cells;
    const char* spans;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// Each on a grid with "x" at 1,1 and "ab" at 12,5, already diffed once.
const EditCase edit_cases[] = {
    {"nothing", {}, "", ""},
    {"one cell", {{5, 7, "A"}}, "5,7", "5:7-7"},
    {"a cell printed as it was", {{1, 1, "x"}}, "", ""},
    {"a cell printed over and back", {{1, 1, "yx"}, {1, 1, "x"}}, "1,2", "1:2-2"},
    {"only the foreground", {{1, 1, "x", 12}}, "1,1", "1:1-1"},
    {"only the background", {{1, 1, "x", 15, 4}}, "1,1", "1:1-1"},
    {"a word over part of another", {{12, 5, "aX"}}, "12,6", "12:6-6"},
    {"two cells far apart in a row", {{9, 2, "a"}, {9, 39, "b"}}, "9,2 9,39", "9:2-39"},
    {"the last cell", {{30, 40, "z"}}, "30,40", "30:40-40"},
    {"rows apart", {{3, 10, "abc"}, {20, 1, "d"}}, "3,10 3,11 3,12 20,1", "3:10-12 20:1-1"},
    {"a line feed on the last row scrolls the grid",
     {{.row = 30, .column = 1, .text = "", .line_feed = true}},
     "1,1 11,5 11,6 12,5 12,6",
     "1:1-1 11:5-6 12:5-6"},
};

class CellDiffEdits : public testing::TestWithParam<EditCase> {};

TEST_P(CellDiffEdits, GiveTheCellsThatDifferFromTheLastUpdate) {
    CharGrid grid;
    print_at(grid, {1, 1, "x"});
    print_at(grid, {12, 5, "ab"});
    CellDiff diff;
    diff.update(grid);
    edit(grid, GetParam().edit);
    const Update changed = update(diff, grid);
    EXPECT_EQ(changed.cells, GetParam().cells);
    EXPECT_EQ(changed.spans, GetParam().spans);
    EXPECT_EQ(update(diff, grid).cells, "") << "given once";
}

INSTANTIATE_TEST_SUITE_P(Edits, CellDiffEdits, testing::ValuesIn(edit_cases),
                         [](const testing::TestParamInfo<EditCase>& info) {
                             return case_name_of_text(info.param.name);
                         });

TEST(CellDiff, FirstUpdateAndOneAfterForgetGiveEveryCell) {
    CharGrid grid;
    CellDiff diff;
    int cells = 0;
    const ChangedRows first = diff.update(grid, [&](int, int) { ++cells; });
    EXPECT_EQ(cells, grid_rows * grid_columns);
    for (const RowSpan& span : first) EXPECT_EQ(span, (RowSpan{1, grid_columns}));
    EXPECT_EQ(update(diff, grid).cells, "");
    diff.forget();
    cells = 0;
    diff.update(grid, [&](int, int) { ++cells; });
    EXPECT_EQ(cells, grid_rows * grid_columns);
}

// A copy of the cells that only the changed cells are written into, as a
// terminal's screen would be, shows the grid after every edit.
TEST(CellDiff, ChangedCellsAloneKeepACopyOfTheGrid) {
    CharGrid grid;
    CellDiff diff;
    std::vector<Cell> copy(std::size_t{grid_rows} * grid_columns, Cell{0, 0, 0});
    const auto at = [](int row, int column) {
        return static_cast<std::size_t>(row - 1) * grid_columns + static_cast<std::size_t>(column - 1);
    };
    const auto sync = [&] { diff.update(grid, [&](int r, int c) { copy[at(r, c)] = grid.cell(r, c); }); };
    sync();
    for (const EditCase& c : edit_cases) {
        edit(grid, c.edit);
        sync();
        for (int row = 1; row <= grid_rows; ++row)
            for (int column = 1; column <= grid_columns; ++column)
                ASSERT_EQ(copy[at(row, column)], grid.cell(row, column)) << c.name << " at " << row << "," << column;
    }
}

TEST(ChangedBands, RunsOfChangedRowsWithTheirColumns) {
    ChangedRows changed;
    changed[1] = {5, 6};    // row 2
    changed[2] = {1, 3};    // row 3
    changed[3] = {30, 31};  // row 4
    changed[9] = {8, 8};    // row 10
    changed[29] = {40, 40};
    const std::vector<ChangedBand> expected = {{2, 4, 1, 31}, {10, 10, 8, 8}, {30, 30, 40, 40}};
    EXPECT_EQ(changed_bands(changed), expected);
    EXPECT_TRUE(changed_bands(ChangedRows{}).empty());
}

}  // namespace
