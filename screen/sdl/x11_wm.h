// Whether a window manager on the window's X display will make it full
// screen when asked. Without one nothing acts on the request: the game then
// gives the window the display's bounds itself.
#pragma once

#include <SDL.h>

// True off X (other drivers make a window full screen themselves), and on
// X when a window manager that knows full-screen windows is running.
bool window_manager_makes_full_screen(SDL_Window* window);

// Before the window is first shown, on X: the state it is mapped with says
// full screen, so that the window manager maps it so at once. Nothing is
// waited for, and SDL is not told (SDL_SetWindowFullscreen does that).
void ask_to_map_full_screen(SDL_Window* window);
