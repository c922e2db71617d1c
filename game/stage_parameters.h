// What a stage asks of the player, all from its number (1 to 99): more
// letters and blocks and more time up to stage 9, more blocks only after.
#pragma once

struct StageParameters {
    int letters = 0;  // 3 a stage, at most 26
    int blocks = 0;   // 2 a stage after the first
    int items = 0;    // letters and blocks
    int time_limit = 0;
    int seconds_per_delivery = 0;
};

StageParameters stage_parameters(int stage_number);
