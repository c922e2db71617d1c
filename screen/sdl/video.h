// The SDL window and how the 320x240 picture gets into it, scaled by the
// largest whole factor that fits: on X11 drawn straight into the window
// (X11Picture), elsewhere, or when the player names an SDL renderer, through
// a renderer and a streaming texture. Where a way cannot be had on this
// display, the next is tried: the direct X11 picture, the renderer (SDL's
// software one on X11, elsewhere the one SDL picks unless that is OpenGL on
// the processor), SDL's software renderer, the window's own surface, and
// then every renderer SDL has.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "screen/char_grid.h"
#include "screen/picture_cache.h"
#include "screen/pixels.h"
#include "screen/program_name.h"
#include "screen/sdl/full_screen_settle.h"
#include "screen/sdl/x11_picture.h"

// Where the picture goes in an output of this many pixels, as an SDL
// rectangle: the letterbox of screen/letterbox.h.
SDL_Rect picture_place(int output_width, int output_height);

class SdlVideo {
public:
    // Opens the window (desktop full screen when asked), which shows
    // nothing of the game's until the first present draws all of it; false,
    // with SDL's error, if it cannot.
    bool open(bool full_screen, const std::string& title);
    // Once the window is open, before its first picture: full screen or the
    // window as wanted, and SDL told of it, on X once the window has been
    // quiet (which may take a moment; keys that come meanwhile wait in the
    // queue).
    void start_placement(double now);
    void close();
    bool is_open() const { return window_ != nullptr; }

    // Alt+Enter: the other of window and full screen is wanted from now on.
    void toggle_full_screen(double now);
    // Where the window is, for the full-screen settle (full_screen_settle.h),
    // and, where each monitor has its own scale, which monitor it is on.
    void window_event(const SDL_WindowEvent& event, double now);
    // Puts the window where the wanted state says once a change has been
    // quiet; true when the whole picture and its bars are to be drawn again.
    bool settle(double now);
    // Whether full screen is wanted (the window may still be on its way).
    bool full_screen() const { return placement_.full_screen(); }
    // When settle next has something to check (infinity: nothing).
    double settle_due() const { return placement_.settle_due(); }
    void hide_pointer();
    // Draws the cells that changed since the last present and shows them;
    // whole when the window's contents were lost (exposed, resized) and
    // everything, the bars too, must be drawn again.
    void present(const CharGrid& grid, bool whole);
    // Seconds between two refreshes of the window's display.
    double refresh_interval() const { return refresh_interval_; }
    void update_refresh_interval();
    SDL_Window* window() const { return window_; }
    // How the picture reaches the window: "x11-shm" or "x11", "surface", or
    // the SDL renderer's name.
    std::string path() const;

private:
    int desktop_factor() const;
    void follow_monitor_scale();
    bool open_drawing(bool renderer_named, std::string& tried);
    bool open_renderer(int index, Uint32 flags, bool named, std::string& why);
    bool open_named_renderer(const char* name, std::string& why);
    void drop_renderer();
    bool open_surface(std::string& why);
    void present_rendered(const ChangedRows& changed);
    void present_surface(const ChangedRows& changed, bool whole);

    SDL_Window* window_ = nullptr;
    std::unique_ptr<X11Picture> x11_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool surface_ = false;                 // drawn into the window's own surface
    PixelTable surface_pixels_{};          // the surface's pixel of each palette index
    SDL_Surface* last_surface_ = nullptr;  // the surface drawn last, to see a new one
    // What the window shows, as palette indices beside the cells they were
    // drawn from, and (for the renderer) as colours.
    PictureCache shown_;
    std::vector<std::uint32_t> colours_;
    double refresh_interval_ = 1.0 / 60;
    FullScreenSettle placement_;
    int factor_ = 1;                   // the desktop's scale as a whole factor (desktop_scale.h), as last applied
    bool wants_full_ = false;          // full screen was asked for at the start
    bool manager_makes_full_ = false;  // a window manager acts on full-screen requests
};
