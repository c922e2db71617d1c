// Plays a recording back on a fresh headless screen with no player: its
// events go into the screen's script, the program runs in a fresh working
// directory, and every checksum is compared at its pause.
#pragma once

#include <string>

#include "tests/replay/replay_file.h"

namespace replay {

struct Outcome {
    // Empty when the run matched the recording throughout; else what first
    // differed, where, and the grid there.
    std::string desync;
    int pauses = 0;
    // What the run showed, counted from the screen: the highest stage on
    // the status line, the stage-clear tallies, the quit boxes and the
    // time-over panels.
    int highest_stage = 0;
    int tallies = 0;
    int quit_boxes = 0;
    int time_over_panels = 0;
};

Outcome play_back(const Recording& recording);

// What a pause shows, read from the cells as a player sees them.
int stage_shown();  // the number of "Stage NN" on the status line, 0 if none
bool shows_title();
bool shows_instructions();
bool shows_tally();
bool shows_quit_box();
bool shows_time_over();

}  // namespace replay
