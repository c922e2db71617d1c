// The letters and blocks of a stage, strewn over the play field. The field
// has no model beside the screen: the scatter reads its cells back to find
// a free place, and what it prints is what the hoist later picks up.
#pragma once

// The area the items go into: rows 7 to 24, columns 5 to 34.
constexpr int scatter_top = 7;
constexpr int scatter_bottom = 24;
constexpr int scatter_left = 5;
constexpr int scatter_right = 34;

// Places item_count items, the first letter_count of them the letters A, B,
// C, ... in their colours, the rest blocks "*" in black. Each attempt draws
// a column, then a row; a cell is taken only when it and both its row
// neighbours hold spaces. Stops early, without another draw, once no cell of
// the area could take an item. Gives the number of items placed.
// The late stages ask for more than random placement can always fit, and
// drawing on would never end.
int scatter_items(int letter_count, int item_count);
