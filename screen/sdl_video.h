// The SDL window, its renderer and the streaming texture that shows the
// 320x240 picture, scaled by the largest whole factor that fits.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "screen/char_grid.h"

// Where the picture goes in an output of this many pixels, as an SDL
// rectangle: the letterbox of screen/letterbox.h.
SDL_Rect picture_place(int output_width, int output_height);

// The window title: the program's file name without directory and extension.
std::string program_title(const std::string& path);

class SdlVideo {
public:
    // Opens the window (desktop full screen when asked) with a renderer and
    // a black picture; false, with SDL's error, if it cannot.
    bool open(bool full_screen, const std::string& title);
    void close();
    bool is_open() const { return window_ != nullptr; }

    void toggle_full_screen();
    void hide_pointer();
    // Draws the cells, turns palette indices into colours in the texture,
    // scales it into the window and presents.
    void present(const CharGrid& grid);
    // Seconds between two refreshes of the window's display.
    double refresh_interval() const { return refresh_interval_; }
    void update_refresh_interval();
    SDL_Window* window() const { return window_; }

private:
    void set_full_screen(bool full);
    void update_texture(const CharGrid& grid);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // What the texture shows: the cells it was drawn from, their pixels as
    // palette indices and as colours. A present redraws only what changed.
    std::array<Cell, std::size_t{grid_columns} * grid_rows> shown_{};
    bool shown_valid_ = false;
    std::unique_ptr<Picture> indices_;
    std::vector<std::uint32_t> colours_;
    double refresh_interval_ = 1.0 / 60;
    SDL_Rect windowed_{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, picture_width, picture_height};
};
