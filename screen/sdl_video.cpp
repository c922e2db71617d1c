#include "screen/sdl_video.h"

#include <algorithm>
#include <array>

#include "screen/letterbox.h"
#include "screen/palette.h"
#include "screen/window_icon.h"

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
}  // namespace

SDL_Rect picture_place(int output_width, int output_height) {
    const Letterbox box = letterbox(output_width, output_height);
    return SDL_Rect{box.left, box.top, box.width, box.height};
}

std::string program_title(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

bool SdlVideo::open(bool full_screen, const std::string& title) {
    // Sharp pixels whatever the factor; a vsync'd present would stall the game.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // Hidden until the renderer exists, so that a renderer that needs another
    // kind of window does not map it twice.
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(title.c_str(), windowed_.x, windowed_.y, windowed_.w, windowed_.h, flags);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, picture_width, picture_height);
    set_window_icon(window_);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) return false;
    // No alpha: the picture is opaque, and a texture with alpha would be
    // blended pixel by pixel on the software renderer.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, picture_width,
                                 picture_height);
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    indices_ = std::make_unique<Picture>();
    colours_.assign(std::size_t{picture_width} * picture_height, 0);
    shown_valid_ = false;
    update_refresh_interval();
    SDL_ShowWindow(window_);
    if (full_screen) set_full_screen(true);
    return true;
}

void SdlVideo::close() {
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

void SdlVideo::toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
    set_full_screen(!full);
    update_refresh_interval();
}

// Desktop full screen, never a mode switch. The window is also given the
// display's whole bounds itself: on a desktop without a window manager the
// full-screen request alone would leave it at its windowed size.
void SdlVideo::set_full_screen(bool full) {
    if (full) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) == 0) {
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
        }
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
}

void SdlVideo::hide_pointer() { SDL_ShowCursor(SDL_DISABLE); }

// Draws the cells that differ from what the texture shows and uploads the
// rows they stand in; an expose or resize with no change only presents.
void SdlVideo::update_texture(const CharGrid& grid) {
    int first = grid_rows + 1, last = 0;
    for (int row = 1; row <= grid_rows; ++row) {
        for (int column = 1; column <= grid_columns; ++column) {
            Cell& shown =
                shown_[static_cast<std::size_t>(row - 1) * grid_columns + static_cast<std::size_t>(column - 1)];
            const Cell& cell = grid.cell(row, column);
            if (shown_valid_ && shown == cell) continue;
            shown = cell;
            grid.render_cell(row, column, *indices_);
            first = std::min(first, row);
            last = std::max(last, row);
        }
    }
    shown_valid_ = true;
    if (last == 0) return;
    const std::size_t begin = static_cast<std::size_t>(first - 1) * 8 * picture_width;
    const std::size_t end = static_cast<std::size_t>(last) * 8 * picture_width;
    for (std::size_t i = begin; i < end; ++i) colours_[i] = argb_table[(*indices_)[i]];
    const SDL_Rect rows{0, (first - 1) * 8, picture_width, (last - first + 1) * 8};
    SDL_UpdateTexture(texture_, &rows, &colours_[begin], picture_width * 4);
}

void SdlVideo::present(const CharGrid& grid) {
    update_texture(grid);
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
