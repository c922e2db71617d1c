// The cells under a box drawn over the play field: read before the box is
// drawn, put back when it goes, so the field reads as it did.
#pragma once

#include <vector>

// A rectangle of cells, each its code and foreground. The background is not
// kept: on the play field it is the stage's in every cell, and it is the one
// the drawing state still holds when the box goes.
class SavedCells {
public:
    // Reads the rows x columns cells whose top left cell is (top, left).
    SavedCells(int top, int left, int rows, int columns);

    // Prints each kept code back in its foreground, row by row, over the
    // current background; the foreground left set is the last cell's.
    void restore() const;

private:
    int top_;
    int left_;
    int rows_;
    int columns_;
    std::vector<int> codes_;
    std::vector<int> foregrounds_;
};
