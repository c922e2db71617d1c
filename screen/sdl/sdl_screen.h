// The SDL2 window behind the character screen: display, keyboard, clock and
// bell (screen/sdl/backend.h).
#pragma once

// Makes open_screen open the SDL display: zarnow a 320x240 window titled with
// the program's name, zarno the desktop full screen. Alt+Enter switches
// between the two. end_program closes the display.
void use_sdl_screen();
