// What the X server says went wrong, in a line a player can read. Xlib's
// own report of an error is six lines of request codes and serial numbers,
// and its report of a lost connection three; both then end the program.
#pragma once

#include <SDL.h>

#include <string>

// From now on, an error on the window (another program destroyed it) and a
// connection to the X server lost (the server went away) end the program
// with one line on stderr that names the program and says what happened,
// and exit code 1. Other errors go on to the handler that was there before.
void watch_x11_window(SDL_Window* window, const std::string& program);
// Before the program closes the window itself: errors on it are no longer
// another program's doing.
void stop_watching_x11_window();

// Why the X server at this DISPLAY cannot open the screen it names (":0.7"
// on a server with screen 0 only); empty when it can, or when it does not
// answer at all.
std::string x11_screen_problem(const char* display);
