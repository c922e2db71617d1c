// The SDL window, its renderer and the streaming texture that shows the
// 320x240 picture, scaled by the largest whole factor that fits.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "screen/char_grid.h"

// Where the picture goes in an output of this many pixels: the largest
// whole factor that fits (at least 1), centred.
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

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::unique_ptr<Picture> indices_;
    double refresh_interval_ = 1.0 / 60;
    SDL_Rect windowed_{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, picture_width, picture_height};
};
