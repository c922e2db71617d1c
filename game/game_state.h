// The game-state record and the play state: everything the parts of the
// game share, kept by the main loop for the whole run of the program.
#pragma once

#include <cstdint>
#include <string>

// Flags hold -1 for true and 0 for false.
constexpr std::int32_t yes = -1;
constexpr std::int32_t no = 0;

struct GameState {
    std::int32_t escape_flag = 0;    // the frame's key was Escape; after the quit box: leave
    std::int32_t quit_request = 0;   // the title screen was left with Escape
    std::int32_t time_over = 0;      // the stage's time ran out
    std::int32_t stage_cleared = 0;  // the stage's last letter has been carried off
    std::int32_t time_limit = 0;     // seconds left, 0 to 999
    std::int32_t stage_number = 0;   // 1 to 99; 0 before a game's first stage
    std::int32_t score = 0;
    std::int32_t high_score = 0;
    std::int32_t time_colour = 0;  // colour of the time digits: 15 or the background
    std::int32_t seconds_per_delivery = 0;
    std::int32_t letter_count = 0;
    std::int32_t next_letter = 0;  // code of the letter the truck takes next
    std::int32_t background_colour = 0;
};

struct HoistState {
    int column = 0;  // of the cable and the cell between the claws, 5 to 35
    int row = 0;     // of the claws, 6 (top) to 24
    int previous_column = 0;
    int previous_row = 0;
    int action = 0;        // one of the hoist actions
    int carrying = 0;      // 1 while an item is held
    int carried_code = 0;  // 32 when nothing is held
    std::int32_t space_latch = 0;  // the space key has been seen up
};

// What hoist control chose to do in a frame.
namespace hoist_action {
enum : int { idle = 0, left = 1, right = 2, up = 3, down = 4, grip = 5, deliver = 6 };
}

struct TruckState {
    int state = 0;      // new truck, driving in, waiting, loaded pause, driving off
    int column = 0;     // of the truck's blank tail cell, -3 to 41
    int stop_mark = 0;  // the truck halts at the first column past it
    int pause_counter = 0;
    int load = 0;       // code on the bed, 32 when empty
    int load_side = 0;  // 1: left bed cell, 0: right bed cell
};

namespace truck_states {
enum : int { new_truck = 0, driving_in = 1, waiting = 2, loaded_pause = 3, driving_off = 4 };
}

struct PlayState {
    HoistState hoist;
    TruckState truck;
    std::int32_t bonus_notice = 0;  // the status line shows the delivery's seconds
    int bonus_frames = 0;
};

// The main loop's record of the whole run.
struct Game {
    GameState state;
    PlayState play;
    std::string key;  // the key read at the start of the frame
    std::int64_t clock_second = 0;
    std::int64_t last_clock_second = 0;
    bool show_instructions = true;  // until the first game has shown them
};
