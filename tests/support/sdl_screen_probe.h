// For the tests and measurements of the SDL window: what its backend has
// done, and a display closed without ending the process. The shipped
// programs carry none of it.
#pragma once

#include <cstdint>

// Closes the display open_screen opened and uninstalls its services, without
// ending the process, so that a test can open a fresh one.
void close_sdl_screen();

struct SdlScreenStats {
    std::uint64_t presents = 0;           // pictures presented since the display opened
    double last_present_end = 0;          // steady_seconds() when the last one ended
    bool bell_device = false;             // the bell has an audio device open
    std::uint32_t bell_queued_bytes = 0;  // of its tones, still queued on it
    bool full_screen = false;             // full screen is wanted (zarno, or Alt+Enter)
    double refresh_interval = 0;          // seconds between two presents at most
    int controllers = 0;                  // game controllers open
    // The longest the display sleeps without asking SDL for controller news.
    double longest_sleep_without_pump = 0;
};
// Zeroes when no SDL display is open.
SdlScreenStats sdl_screen_stats();

// The open window, or null. Its renderer is SDL_GetRenderer of it, none
// when the picture is drawn straight into an X11 window.
struct SDL_Window;
SDL_Window* sdl_screen_window();
