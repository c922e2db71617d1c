// Window or full screen, as the player last asked, and the window put
// there until it stays. On X the window's place is the client's to ask for
// and the window manager's to grant: a change is checked once the window's
// events have been quiet for a moment, and asked for again (a few times at
// most) when the window manager, or a quick run of changes, left the window
// elsewhere. Elsewhere the display places full-screen windows itself.
#pragma once

#include <SDL.h>

#include <limits>

#include "screen/char_grid.h"

class FullScreenSettle {
public:
    // The window the state is kept for, just shown; full screen when asked.
    // manager_makes_full: a window manager acts on full-screen requests
    // (window_manager_makes_full_screen, asked once when the window opened).
    void attach(SDL_Window* window, bool full_screen, bool manager_makes_full, double now);
    // Where a new window goes: centred, the picture's size (or as set below).
    SDL_Rect windowed() const { return windowed_; }
    // The window's size from now on (the desktop's scale decides it); its
    // place stays as it is.
    void set_windowed_size(int width, int height) {
        windowed_.w = width;
        windowed_.h = height;
    }

    // Alt+Enter: the other of window and full screen is wanted from now on.
    void toggle(double now);
    // Learns where the window is while it is settled in the window. A move
    // or resize during a change puts off the check that it has settled; one
    // in full screen starts such a check.
    void window_event(const SDL_WindowEvent& event, double now);
    // Once a change has been quiet for a moment, puts the window where the
    // wanted state says if it was left elsewhere. True when it changed
    // something: the whole picture and its bars are to be drawn again.
    bool settle(double now);
    // Whether full screen is wanted (the window may still be on its way).
    bool full_screen() const { return full_; }
    // When settle next has something to check (infinity: nothing).
    double settle_due() const { return changing_ ? settle_at_ : std::numeric_limits<double>::infinity(); }

private:
    SDL_Rect display_bounds() const;
    bool in_wanted_place() const;
    void place_inside(int x, int y);
    void learn_place(int x, int y);
    void apply_wanted();

    SDL_Window* window_ = nullptr;
    // The wanted state, kept here: the window's own flags, place and size
    // lag behind while the window manager works on a change, and include or
    // leave out its frame depending on when they are read.
    bool full_ = false;
    // Where the window goes back to: the place and size of its inside (the
    // frame a window manager draws round it comes on top). Learnt only
    // while the window is windowed and no change is under way; centred
    // until the window is first seen in the window, settled.
    SDL_Rect windowed_{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, picture_width, picture_height};
    int frame_top_ = 0, frame_left_ = 0;  // the frame's edges round that place
    // Off when no window manager acts on a full-screen request.
    bool manager_makes_full_ = true;
    bool settles_ = false;   // on X: changes are checked
    bool changing_ = false;  // a change is under way: settle checks it
    int attempts_ = 0;       // times the wanted state was applied for this change
    double settle_at_ = 0;   // when to check, once the window events are quiet
};
