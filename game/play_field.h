// Where things stand on the play screen. The game keeps no model of the
// field beside the screen: the rules of play read these cells back and the
// figures draw into them, so the rows and columns below are the field. The
// area the letters and blocks are strewn over is in game/scatter.h.
#pragma once

namespace field {

constexpr int rail_row = 3;     // the rail the hoist runs under
constexpr int trolley_row = 4;  // the hoist's trolley, just under the rail

// The hoist's claws: row 6 at the top of the rail, where alone the hoist
// travels sideways, down to row 24 just above the truck's bed; its column
// (the cell between the claws) from 5 to 35, under the rail's ends.
constexpr int hoist_top_row = 6;
constexpr int hoist_bottom_row = 24;
constexpr int hoist_leftmost = 5;
constexpr int hoist_rightmost = 35;

// The truck: its body with the two bed cells on row 25, its wheels on row
// 26, drawn up to column 37; the depot begins after it.
constexpr int truck_row = 25;
constexpr int wheel_row = 26;
constexpr int truck_last_column = 37;

constexpr int blank = 32;      // a cell with nothing in it, as read_cell gives it
constexpr int empty_bed = 95;  // "_": an empty bed cell, the mark a delivery looks for

// The fixed wait at the end of every frame of play.
constexpr int frame_wait_ms = 90;

}  // namespace field
