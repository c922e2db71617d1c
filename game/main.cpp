// zarno and zarnow: the same game, full screen or in a window.
#include <csignal>

#include "game/main_loop.h"
#include "screen/program_name.h"
#include "screen/screen.h"
#include "screen/sdl/sdl_screen.h"

#ifndef ZARNO_FULL_SCREEN
#define ZARNO_FULL_SCREEN 0
#endif

int main(int argc, char** argv) {
    // The window's title and the messages name the program as it was started.
    if (argc > 0) set_program_path(argv[0]);
#ifdef SIGXFSZ
    // Under a file-size limit (ulimit -f) a write past it fails instead of ending the game: the graphics driver's
    // shader cache and hiscore.txt then go unwritten, and the game plays on.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    use_sdl_screen();
    end_program(run_program(ZARNO_FULL_SCREEN != 0));
}
