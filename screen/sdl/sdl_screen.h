// The SDL2 window behind the character screen: display, keyboard, clock and
// bell. Everything runs on the game's thread; the picture is presented from
// inside sleep_ms, read_key and key_held whenever the cells changed (or the
// window was exposed or resized), at most once per display refresh.
#pragma once

#include <cstdint>

// Makes open_screen open the SDL display: zarnow a 320x240 window titled with
// the program's name, zarno the desktop full screen. Alt+Enter switches
// between the two. end_program closes the display.
void use_sdl_screen();

// --- for tests and measurements -----------------------------------------

// Closes the display open_screen opened and uninstalls its services, without
// ending the process, so that a test can open a fresh one.
void close_sdl_screen();

struct SdlScreenStats {
    std::uint64_t presents = 0;   // pictures presented since the display opened
    double present_seconds = 0;   // time spent in them, all together
    double last_present_end = 0;  // steady_seconds() when the last one ended
    int bells_rung = 0;           // code 7 printed
    int bells_sounded = 0;        // of these, queued on an audio device
    bool full_screen = false;     // full screen is wanted (zarno, or Alt+Enter)
    double refresh_interval = 0;  // seconds between two presents at most
    int controllers = 0;          // game controllers open
    // The longest the display sleeps without asking SDL for controller news.
    double longest_sleep_without_pump = 0;
};
// Zeroes when no SDL display is open.
SdlScreenStats sdl_screen_stats();

// The open window, or null. Its renderer is SDL_GetRenderer of it, none
// when the picture is drawn straight into an X11 window.
struct SDL_Window;
SDL_Window* sdl_screen_window();

// A build compiled with ZARNO_TRACE defined writes one line per event to
// stderr, times in steady_seconds() (CLOCK_MONOTONIC) with 6 decimals:
//   present <start> <seconds>   one whole present: drawing the changed
//                               cells and putting them into the window
//                               (scaled, with XPutImage on X11; through
//                               the renderer's texture elsewhere)
//   wait <now> <deadline>       at the start of every pause
//   path <name>                 once: how the picture reaches the window,
//                               "x11" or the SDL renderer's name
// The shipped programs carry none of it.
