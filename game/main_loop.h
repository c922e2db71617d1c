// The spine of the game: start-up, the title screen, games of stages, the
// frames of play, and the exit.
#pragma once

#include "game/game_state.h"

// Starts up, runs title screens and games until the player leaves from the
// title, flushes the keys and gives the exit code.
int run_program(bool full_screen);

// The steps run_program is made of, for tests that start halfway.
void start_up(Game& game, bool full_screen);
// between_games, when given, hears true as the title comes up and false as
// it leaves for a game (the page takes a new version of itself only then).
int main_loop(Game& game, void (*between_games)(bool on_title) = nullptr);
void play_game(Game& game);
void play_stage(Game& game);  // the frames of one stage, until it ends
void play_frame(Game& game);
bool play_ends(const GameState& state);
void flush_keys();
