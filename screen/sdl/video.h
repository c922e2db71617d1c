// The SDL window and how the 320x240 picture gets into it, scaled by the
// largest whole factor that fits: on X11 drawn straight into the window
// (X11Picture), elsewhere, or when the player names an SDL renderer, through
// a renderer and a streaming texture.
#pragma once

#include <SDL.h>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "screen/char_grid.h"
#include "screen/program_name.h"
#include "screen/sdl/x11_picture.h"

// Where the picture goes in an output of this many pixels, as an SDL
// rectangle: the letterbox of screen/letterbox.h.
SDL_Rect picture_place(int output_width, int output_height);

class SdlVideo {
public:
    // Opens the window (desktop full screen when asked) with a black
    // picture; false, with SDL's error, if it cannot.
    bool open(bool full_screen, const std::string& title);
    void close();
    bool is_open() const { return window_ != nullptr; }

    // Alt+Enter: the other of window and full screen is wanted from now on.
    void toggle_full_screen(double now);
    // Learns where the window is while it is settled in the window. A move
    // or resize during a change puts off the check that it has settled; one
    // in full screen starts such a check.
    void window_event(const SDL_WindowEvent& event, double now);
    // Once a change has been quiet for a moment, puts the window where the
    // wanted state says if the window manager (or a quick run of changes)
    // left it elsewhere. True when it changed something: the whole picture
    // and its bars are to be drawn again.
    bool settle(double now);
    // Whether full screen is wanted (the window may still be on its way).
    bool full_screen() const { return full_; }
    // When settle next has something to check (infinity: nothing).
    double settle_due() const { return changing_ ? settle_at_ : std::numeric_limits<double>::infinity(); }
    void hide_pointer();
    // Draws the cells that changed since the last present and shows them;
    // whole when the window's contents were lost (exposed, resized) and
    // everything, the bars too, must be drawn again.
    void present(const CharGrid& grid, bool whole);
    // Seconds between two refreshes of the window's display.
    double refresh_interval() const { return refresh_interval_; }
    void update_refresh_interval();
    SDL_Window* window() const { return window_; }
    // How the picture reaches the window: "x11", or the SDL renderer's name.
    std::string path() const;

private:
    SDL_Rect display_bounds() const;
    bool in_wanted_place() const;
    void place_inside(int x, int y);
    void learn_place(int x, int y);
    void apply_wanted();
    bool open_renderer(bool named);
    ChangedRows draw_changed_cells(const CharGrid& grid);
    void present_rendered(const ChangedRows& changed);

    SDL_Window* window_ = nullptr;
    std::unique_ptr<X11Picture> x11_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // What the window shows: the cells it was drawn from and their pixels as
    // palette indices (and, for the renderer, as colours).
    std::array<Cell, std::size_t{grid_columns} * grid_rows> shown_{};
    bool shown_valid_ = false;
    std::unique_ptr<Picture> indices_;
    std::vector<std::uint32_t> colours_;
    double refresh_interval_ = 1.0 / 60;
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
    // On X, where the window's place is the client's to ask for and the
    // window manager's to grant, changes are checked; elsewhere the display
    // places full-screen windows itself.
    bool settles_ = false;
    bool changing_ = false;  // a change is under way: settle checks it
    int attempts_ = 0;       // times the wanted state was applied for this change
    double settle_at_ = 0;   // when to check, once the window events are quiet
};
