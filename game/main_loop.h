// The spine of the game: start-up, the title screen, games of stages, the
// frames of play, and the exit.
#pragma once

#include "game/game_state.h"

// Starts up, runs title screens and games until the player leaves from the
// title, flushes the keys and gives the exit code.
int run_program(bool full_screen);

// The steps run_program is made of, for tests that start halfway.
void start_up(Game& game, bool full_screen);
int main_loop(Game& game);
void play_game(Game& game);
void play_stage(Game& game);  // the frames of one stage, until it ends
void play_frame(Game& game);
bool play_ends(const GameState& state);
void flush_keys();
