#include "screen/sdl/video.h"

#include <algorithm>
#include <array>

#include "screen/letterbox.h"
#include "screen/palette.h"
#include "screen/sdl/window_icon.h"
#include "screen/sdl/x11_wm.h"
#include "screen/software_rasteriser.h"

namespace {
// argb_of for every index, looked up once per pixel.
constexpr std::array<std::uint32_t, 256> argb_table = [] {
    std::array<std::uint32_t, 256> table{};
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = argb_of(static_cast<std::uint8_t>(i));
    return table;
}();

// The game's icon on the window itself, for task bars and window switchers
// on desktops that show no menu entry of it.
void set_window_icon(SDL_Window* window) {
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormat(0, window_icon_size, window_icon_size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    for (int y = 0; y < window_icon_size; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * icon->pitch);
        for (int x = 0; x < window_icon_size; ++x) {
            const char digit = window_icon_rows[static_cast<std::size_t>(y)][x];
            const int index = digit <= '9' ? digit - '0' : digit - 'a' + 10;
            row[x] = argb_table[static_cast<std::size_t>(index)];
        }
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Whether the renderer draws with OpenGL on the processor: then SDL's
// software renderer does the same work with less, and without a GPU's
// memory to keep up.
bool on_software_gl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).substr(0, 6) != "opengl") return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int gl_renderer = 0x1F01;
    const unsigned char* name = get_string ? get_string(gl_renderer) : nullptr;
    return name && is_software_rasteriser(reinterpret_cast<const char*>(name));
}
}  // namespace

SDL_Rect picture_place(int output_width, int output_height) {
    const Letterbox box = letterbox(output_width, output_height);
    return SDL_Rect{box.left, box.top, box.width, box.height};
}

bool SdlVideo::open(bool full_screen, const std::string& title) {
    // Sharp pixels whatever the factor; a vsync'd present would stall the game.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // SDL's software renderer would otherwise send its picture on X11
    // through OpenGL, which a machine without a GPU driver runs on the
    // processor. Like every hint set here, the player's own variable wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Hidden until the renderer exists, so that a renderer that needs another
    // kind of window does not map it twice.
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(title.c_str(), windowed_.x, windowed_.y, windowed_.w, windowed_.h, flags);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, picture_width, picture_height);
    set_window_icon(window_);
    // A player who names an SDL renderer gets it; otherwise on X11 the
    // picture goes straight into the window.
    const bool renderer_named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (!renderer_named) x11_ = X11Picture::of(window_);
    if (!x11_ && !open_renderer(renderer_named)) return false;
    indices_ = std::make_unique<Picture>();
    shown_valid_ = false;
    update_refresh_interval();
    SDL_ShowWindow(window_);
    manager_makes_full_ = window_manager_makes_full_screen(window_);
    settles_ = SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
    if (full_screen) {
        full_ = true;
        apply_wanted();
    }
    return true;
}

// The renderer SDL picks, unless it turns out to be OpenGL on a software
// rasteriser and the player did not ask for it: then SDL's software one.
bool SdlVideo::open_renderer(bool named) {
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ && !named && on_software_gl(renderer_)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) return false;
    // No alpha: the picture is opaque, and a texture with alpha would be
    // blended pixel by pixel on the software renderer.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, picture_width,
                                 picture_height);
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    colours_.assign(std::size_t{picture_width} * picture_height, 0);
    return true;
}

std::string SdlVideo::path() const {
    if (x11_) return "x11";
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) return info.name;
    return "";
}

void SdlVideo::close() {
    x11_.reset();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

void SdlVideo::update_refresh_interval() {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    int rate = 0;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) rate = mode.refresh_rate;
    refresh_interval_ = 1.0 / (rate > 0 ? rate : 60);
}

namespace {
// How long the window must stay quiet after a change before it is checked:
// a window manager answers a request within a few milliseconds.
constexpr double settle_quiet = 0.15;
// A window manager that keeps refusing is not asked again and again.
constexpr int settle_attempts = 4;
}  // namespace

void SdlVideo::toggle_full_screen(double now) {
    full_ = !full_;
    attempts_ = 0;
    apply_wanted();
    changing_ = settles_;
    settle_at_ = now + settle_quiet;
}

SDL_Rect SdlVideo::display_bounds() const {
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
void SdlVideo::apply_wanted() {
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
    update_refresh_interval();
}

// Puts the window's inside at x, y. SDL moves the frame to that place less
// the frame's edges as it last heard of them, and the window manager puts
// the inside within its frame: just after full screen, which has no frame,
// SDL still counts none, so the difference is made up here.
void SdlVideo::place_inside(int x, int y) {
    int top = 0, left = 0;
    SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr);
    SDL_SetWindowPosition(window_, x - frame_left_ + left, y - frame_top_ + top);
}

// Whether the window's inside stands where the wanted state puts it, as the
// window events told SDL.
bool SdlVideo::in_wanted_place() const {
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

void SdlVideo::window_event(const SDL_WindowEvent& event, double now) {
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

void SdlVideo::learn_place(int x, int y) {
    windowed_.x = x;
    windowed_.y = y;
    SDL_GetWindowBordersSize(window_, &frame_top_, &frame_left_, nullptr, nullptr);
}

bool SdlVideo::settle(double now) {
    if (!changing_ || now < settle_at_) return false;
    if (in_wanted_place() || attempts_ >= settle_attempts) {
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

void SdlVideo::hide_pointer() { SDL_ShowCursor(SDL_DISABLE); }

// Draws the cells that differ from what the window shows into the picture
// of indices; returns where they are.
ChangedRows SdlVideo::draw_changed_cells(const CharGrid& grid) {
    ChangedRows changed;
    for (int row = 1; row <= grid_rows; ++row) {
        RowSpan& span = changed[static_cast<std::size_t>(row - 1)];
        for (int column = 1; column <= grid_columns; ++column) {
            Cell& shown =
                shown_[static_cast<std::size_t>(row - 1) * grid_columns + static_cast<std::size_t>(column - 1)];
            const Cell& cell = grid.cell(row, column);
            if (shown_valid_ && shown == cell) continue;
            shown = cell;
            grid.render_cell(row, column, *indices_);
            span.first = std::min(span.first, column);
            span.last = std::max(span.last, column);
        }
    }
    shown_valid_ = true;
    return changed;
}

// Through the renderer: the rows that changed become colours in the
// texture, which is scaled into the whole window.
void SdlVideo::present_rendered(const ChangedRows& changed) {
    int first = grid_rows + 1, last = 0;
    for (int row = 1; row <= grid_rows; ++row) {
        if (changed[static_cast<std::size_t>(row - 1)].empty()) continue;
        first = std::min(first, row);
        last = std::max(last, row);
    }
    if (last > 0) {
        const std::size_t begin = static_cast<std::size_t>(first - 1) * 8 * picture_width;
        const std::size_t end = static_cast<std::size_t>(last) * 8 * picture_width;
        for (std::size_t i = begin; i < end; ++i) colours_[i] = argb_table[(*indices_)[i]];
        const SDL_Rect rows{0, (first - 1) * 8, picture_width, (last - first + 1) * 8};
        SDL_UpdateTexture(texture_, &rows, &colours_[begin], picture_width * 4);
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const SDL_Rect place = picture_place(w, h);
    if (place.w != w || place.h != h) {  // black bars around the picture
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, texture_, nullptr, &place);
    SDL_RenderPresent(renderer_);
}

void SdlVideo::present(const CharGrid& grid, bool whole) {
    const ChangedRows changed = draw_changed_cells(grid);
    if (x11_) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        x11_->present(*indices_, changed, whole, w, h);
    } else {
        present_rendered(changed);
    }
}
