// The SDL2 window behind the character screen.
#pragma once

// Makes open_screen open the SDL display.
void use_sdl_screen();
