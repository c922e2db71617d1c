// The picture drawn straight into an X11 window: each changed cell is scaled
// by the window's whole factor into a small band of pixels and put with
// XPutImage, and the black bars are filled once after the window's size or
// contents were lost. No renderer, no OpenGL and no window-sized buffer in
// the game's memory: a frame of play moves only its few changed cells.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "screen/char_grid.h"
#include "screen/letterbox.h"
#include "screen/picture_cache.h"
#include "screen/pixels.h"

class X11Picture {
public:
    // Draws into the window, when it is an X11 one whose visual holds 32-bit
    // true- or direct-colour pixels; none otherwise.
    static std::unique_ptr<X11Picture> of(SDL_Window* window);
    ~X11Picture();
    X11Picture(const X11Picture&) = delete;
    X11Picture& operator=(const X11Picture&) = delete;

    // Puts the changed spans of the picture (palette indices) into a window
    // of this size; everything, bars included, when whole is set or the
    // picture's place in the window moved since the last time.
    void present(const Picture& indices, const ChangedRows& changed, bool whole, int width, int height);

private:
    X11Picture() = default;
    bool set_factor(int factor);
    void fill_bars(const Letterbox& box, int width, int height);
    void put_span(const Picture& indices, int row, RowSpan span);

    void* display_ = nullptr;
    unsigned long window_ = 0;
    void* visual_ = nullptr;
    void* gc_ = nullptr;
    void* image_ = nullptr;  // one cell row at the current factor, over band_
    int depth_ = 0;
    PixelTable pixel_of_{};  // X pixel value of each palette index
    std::vector<std::uint32_t> band_;
    Letterbox box_{};
    bool placed_ = false;
};
