// Bringing up SDL's video on a display that shows the game. SDL tries its
// drivers in turn; this one gives it only those that put a window on a
// screen (unless the player named others in SDL_VIDEODRIVER), and Wayland
// only once its compositor has answered: SDL cannot survive one that hangs
// up, and would wait for ever on one that never answers.
#pragma once

// SDL_Init has run. True once SDL's video is up on a driver that shows the
// game; false, with the SDL error set to the reason, when none is.
bool start_sdl_video();
