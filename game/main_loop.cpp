/*
 * Runs the program as nested loops: title and game, stages within a game, frames within a stage.
 * One Game object lasts through all of them, and flags in its state steer the loops. A frame
 * raises stage_cleared, escape_flag or time_over, which ends the stage, and play_game then goes on
 * to another stage or back to the title.
 */
#include "game/main_loop.h"

#include <cmath>

#include "game/hoist_control.h"
#include "game/play_field.h"
#include "game/stage_setup.h"
#include "game/tally.h"
#include "game/truck_cycle.h"
#include "screen/screen.h"
#include "screens/instructions.h"
#include "screens/quit_confirm.h"
#include "screens/status_line.h"
#include "screens/time_over.h"
#include "screens/title.h"
#include "store/high_score_file.h"

namespace {
const std::string escape_key{"\x1b"};
}  // namespace

void flush_keys() {
    while (!read_key().empty()) {
    }
}

void start_up(Game& game, bool full_screen) {
    // The remainder by 2^31 keeps large clock values within int for the cast.
    seed_random(static_cast<int>(std::fmod(std::floor(clock_seconds()), 2147483648.0)));
    open_screen(full_screen);
    set_grid(grid_columns, grid_rows);
    hide_pointer();
    load_high_score(game.state.high_score);
}

int run_program(bool full_screen) {
    Game game;
    start_up(game, full_screen);
    return main_loop(game);
}

int main_loop(Game& game, void (*between_games)(bool on_title)) {
    for (;;) {
        if (between_games) between_games(true);
        title_screen(game.state, game.state.quit_request);
        if (between_games) between_games(false);
        if (game.state.quit_request) break;
        play_game(game);
    }
    flush_keys();
    return 0;
}

void play_game(Game& game) {
    GameState& s = game.state;
    instructions_screen(game.show_instructions);
    // The key that ended the title or the instructions is theirs, not play's.
    forget_keys_so_far();
    s.score = 0;
    // stage_setup adds one before it reads the number, so 0 gives stage 1.
    s.stage_number = 0;
    for (;;) {
        stage_setup(game);
        play_stage(game);
        if (s.stage_cleared) stage_clear_tally(s);
        if (s.time_over) time_over_screen();
        if (s.time_over || s.escape_flag) break;
    }
    // The high score is raised along with the score, so equality means this game set or tied it.
    if (s.score == s.high_score) save_high_score(s.high_score);
}

bool play_ends(const GameState& s) { return s.stage_cleared || s.escape_flag || s.time_over; }

void play_stage(Game& game) {
    do {
        play_frame(game);
    } while (!play_ends(game.state));
}

void play_frame(Game& game) {
    GameState& s = game.state;
    PlayState& p = game.play;

    game.key = read_key();
    s.escape_flag = game.key == escape_key ? yes : no;

    // The hoist goes first: a delivery puts the truck in its loaded pause, and truck_cycle counts
    // this frame as the first of five.
    hoist_control(game);
    truck_cycle(game);
    if (s.escape_flag) quit_confirmation(s, s.escape_flag);

    // The delivery's notice stays up for six status lines.
    if (p.bonus_frames > 0) {
        --p.bonus_frames;
    } else {
        p.bonus_notice = no;
    }

    // One second off the clock whenever its whole second has changed, so a
    // frame costs at most one second however long it lasted.
    game.last_clock_second = game.clock_second;
    game.clock_second = static_cast<std::int64_t>(std::floor(clock_seconds()));
    if (game.clock_second != game.last_clock_second) {
        // Zero is still playable: 1 drops to 0 and play goes on, and the next tick ends it.
        if (--s.time_limit < 0) {
            s.time_limit = 0;
            s.time_over = yes;
        }
    }

    status_line(s, p.bonus_notice != 0);
    // Drops keys still queued, so the next frame's read_key sees only later ones.
    flush_keys();
    sleep_ms(field::frame_wait_ms);
}
