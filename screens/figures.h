// The hoist and the truck, drawn as characters once per frame. Neither is
// cleared as a whole: each draws its own cells and blanks those of its last
// image that the new one does not cover. What they leave is what the play
// rules read back: open claws straddle an item, a carried item sits between
// closed claws, and the truck's empty bed cells are underscores.
#pragma once

// The hoist with its claws at (row, column), having come from
// (previous_row, previous_column) this frame: at most one step apart.
// carrying is 0 or 1; carried_code is the item between the claws.
void hoist_figure(int column, int row, int previous_column, int previous_row, int carrying, int carried_code);

// The truck with its blank tail cell at column (may lie off the grid),
// carrying load (32: empty) in the left bed cell when load_side is 1, else in
// the right one. Only columns 1 to 37 are drawn; the depot stands beyond.
void truck_figure(int column, int load, int load_side);
