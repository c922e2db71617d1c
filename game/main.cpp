// zarno and zarnow: the same game, full screen or in a window.
#include "game/main_loop.h"
#include "screen/screen.h"
#include "screen/sdl_screen.h"

#ifndef ZARNO_FULL_SCREEN
#define ZARNO_FULL_SCREEN 0
#endif

int main() {
    use_sdl_screen();
    end_program(run_program(ZARNO_FULL_SCREEN != 0));
}
