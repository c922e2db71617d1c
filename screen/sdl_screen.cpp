#include "screen/sdl_screen.h"

#include <SDL.h>

// Placeholder: the SDL display is built next.
void use_sdl_screen() {}
