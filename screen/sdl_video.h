// The SDL window and how the 320x240 picture gets into it, scaled by the
// largest whole factor that fits: on X11 drawn straight into the window
// (X11Picture), elsewhere, or when the player names an SDL renderer, through
// a renderer and a streaming texture.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "screen/char_grid.h"
#include "screen/sdl_x11_picture.h"

// Where the picture goes in an output of this many pixels: the largest
// whole factor that fits (at least 1), centred.
SDL_Rect picture_place(int output_width, int output_height);

// The window title: the program's file name without directory and extension.
std::string program_title(const std::string& path);

class SdlVideo {
public:
    // Opens the window (desktop full screen when asked) with a black
    // picture; false, with SDL's error, if it cannot.
    bool open(bool full_screen, const std::string& title);
    void close();
    bool is_open() const { return window_ != nullptr; }

    void toggle_full_screen();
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
    void set_full_screen(bool full);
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
    SDL_Rect windowed_{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, picture_width, picture_height};
};
