// The picture drawn straight into an X11 window: each changed span of a
// cell row is scaled by the window's whole factor, a piece of bounded size
// at a time, and put into the window, through shared memory (MIT-SHM) where
// the server takes it and through the socket (XPutImage) where it does not
// (a display on another machine, or a server without the extension). The
// black bars are filled once after the window's size or contents were lost.
// No renderer, no OpenGL and no window-sized buffer in the game's memory:
// a frame of play moves only its few changed cells.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen/char_grid.h"
#include "screen/letterbox.h"
#include "screen/picture_cache.h"
#include "screen/pixels.h"

// The most bytes a piece of the picture may take, in shared memory or ours.
constexpr std::size_t x11_piece_bytes = std::size_t{4} << 20;

class X11Picture {
public:
    // Draws into the window, when it is an X11 one whose visual is true or
    // direct colour with pixels of 16 or 32 bits (depths 15, 16, 24, 30 and
    // 32); none otherwise, with the reason in *why.
    static std::unique_ptr<X11Picture> of(SDL_Window* window, std::string* why = nullptr);
    ~X11Picture();
    X11Picture(const X11Picture&) = delete;
    X11Picture& operator=(const X11Picture&) = delete;

    // Puts the changed spans of the picture (palette indices) into a window
    // of this size; everything, bars included, when whole is set or the
    // picture's place in the window moved since the last time.
    void present(const Picture& indices, const ChangedRows& changed, bool whole, int width, int height);
    // "x11-shm" when the pieces go through shared memory, else "x11".
    std::string path() const;

private:
    X11Picture() = default;
    bool set_factor(int factor);
    bool make_shared_image();
    bool make_own_image(int width, int lines);
    void drop_image();
    void fill_bars(const Letterbox& box, int width, int height);
    void put_row(const Picture& indices, int row, RowSpan span);
    void put_span(const Picture& indices, int row, RowSpan span);
    void set_foreground(unsigned long pixel);

    void* display_ = nullptr;
    unsigned long window_ = 0;
    void* visual_ = nullptr;
    void* gc_ = nullptr;
    int depth_ = 0;
    unsigned long foreground_ = 0;  // the graphics context's colour
    PixelTable pixel_of_{};         // X pixel value of each palette index
    // The piece: through the socket an image as wide as the picture at the
    // factor and a few lines high, over own_; in shared memory one whose
    // size and place in the segment each put sets.
    void* image_ = nullptr;
    int image_lines_ = 0;  // the most lines a piece holds
    std::vector<std::uint8_t> own_;
    void* shared_ = nullptr;     // the shared segment's XShmSegmentInfo, when the server took it
    bool share_ = true;          // off once the server refused (or lacks) shared memory
    std::size_t next_byte_ = 0;  // the first byte of the segment not handed to the server
    Letterbox box_{};
    bool placed_ = false;
};
