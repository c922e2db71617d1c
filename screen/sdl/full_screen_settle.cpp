#include "screen/sdl/full_screen_settle.h"

#include <algorithm>

namespace {
// How long the window must stay quiet after a change before it is checked:
// a window manager answers a request within a few milliseconds.
constexpr double settle_quiet = 0.15;
// A window manager that keeps refusing is not asked again and again.
constexpr int settle_attempts = 4;
}  // namespace

void FullScreenSettle::attach(SDL_Window* window, bool full_screen, bool manager_makes_full, double now) {
    window_ = window;
    manager_makes_full_ = manager_makes_full;
    settles_ = SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
    if (!full_screen) return;
    full_ = true;
    if (manager_makes_full_ && settles_) {
        // Mapped full screen already (SdlVideo::open asks for it). SDL is
        // told once the window has been quiet: its call waits for the
        // window manager to change something, and by then the first
        // picture has long been shown.
        attempts_ = 0;
        changing_ = true;
        settle_at_ = now + settle_quiet;
    } else {
        apply_wanted();
    }
}

void FullScreenSettle::toggle(double now) {
    full_ = !full_;
    attempts_ = 0;
    apply_wanted();
    changing_ = settles_;
    settle_at_ = now + settle_quiet;
}

SDL_Rect FullScreenSettle::display_bounds() const {
    SDL_Rect bounds{0, 0, picture_width, picture_height};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds);
    return bounds;
}

// Desktop full screen, never a mode switch. Where a window manager makes
// windows full screen, the window only asks it to; without one nothing
// would act on that request, and the window takes the display's bounds
// itself. Back in the window it gets its remembered size and place. Each
// SDL call waits a moment for the change it asks for, so nothing already
// true is asked for again.
void FullScreenSettle::apply_wanted() {
    ++attempts_;
    if (full_ && manager_makes_full_) {
        // Asked again (the first request came to nothing): off and on, or
        // SDL would see nothing to do.
        if (attempts_ > 1) SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        if (manager_makes_full_) SDL_SetWindowFullscreen(window_, 0);
        const SDL_Rect want = full_ ? display_bounds() : windowed_;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w != want.w || h != want.h) SDL_SetWindowSize(window_, want.w, want.h);
        if (!full_ && SDL_WINDOWPOS_ISCENTERED(want.x)) {
            SDL_SetWindowPosition(window_, want.x, want.y);
        } else if (!in_wanted_place()) {
            place_inside(want.x, want.y);
        }
    }
}

// Puts the window's inside at x, y. SDL moves the frame to that place less
// the frame's edges as it last heard of them, and the window manager puts
// the inside within its frame: just after full screen, which has no frame,
// SDL still counts none, so the difference is made up here.
void FullScreenSettle::place_inside(int x, int y) {
    int top = 0, left = 0;
    SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr);
    SDL_SetWindowPosition(window_, x - frame_left_ + left, y - frame_top_ + top);
}

// Whether the window's inside stands where the wanted state puts it, as the
// window events told SDL.
bool FullScreenSettle::in_wanted_place() const {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    if (full_) {
        const SDL_Rect bounds = display_bounds();
        return x == bounds.x && y == bounds.y && w == bounds.w && h == bounds.h;
    }
    if (w != windowed_.w || h != windowed_.h) return false;
    return SDL_WINDOWPOS_ISCENTERED(windowed_.x) || (x == windowed_.x && y == windowed_.y);
}

void FullScreenSettle::window_event(const SDL_WindowEvent& event, double now) {
    if (event.event != SDL_WINDOWEVENT_MOVED && event.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
    // Full screen stays full screen: whatever moved the window, it is
    // checked once things are quiet.
    if (changing_ || full_) {
        changing_ = settles_;
        settle_at_ = now + settle_quiet;
        return;
    }
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        windowed_.w = event.data1;
        windowed_.h = event.data2;
    } else {
        learn_place(event.data1, event.data2);
    }
}

void FullScreenSettle::learn_place(int x, int y) {
    windowed_.x = x;
    windowed_.y = y;
    SDL_GetWindowBordersSize(window_, &frame_top_, &frame_left_, nullptr, nullptr);
}

bool FullScreenSettle::settle(double now) {
    if (!changing_ || now < settle_at_) return false;
    // attempts_ 0: SDL has not been asked yet (see attach).
    if (attempts_ > 0 && (in_wanted_place() || attempts_ >= settle_attempts)) {
        changing_ = false;
        // A window that has not been moved since it opened stays where the
        // window manager centred it.
        if (!full_ && SDL_WINDOWPOS_ISCENTERED(windowed_.x)) {
            int x = 0, y = 0;
            SDL_GetWindowPosition(window_, &x, &y);
            learn_place(x, y);
        }
        return false;
    }
    apply_wanted();
    settle_at_ = now + settle_quiet;
    return true;
}
