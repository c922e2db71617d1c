#include "screen/sdl/video.h"

#include <algorithm>

#include "screen/desktop_scale.h"
#include "screen/letterbox.h"
#include "screen/pixels.h"
#include "screen/sdl/desktop_scale_setting.h"
#include "screen/sdl/scaled_lines.h"
#include "screen/sdl/software_rasteriser.h"
#include "screen/sdl/window_icon.h"
#include "screen/sdl/x11_wm.h"

namespace {
constexpr PixelTable argb_table = pixel_table(argb8888);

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
    // Full screen from the first picture on: the window is made with the
    // display's bounds (a window comes centred on the first display), as
    // moving or resizing it later would wait for the window manager.
    SDL_Rect place = placement_.windowed();
    if (full_screen) SDL_GetDisplayBounds(0, &place);
    window_ = SDL_CreateWindow(title.c_str(), place.x, place.y, place.w, place.h, flags);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, picture_width, picture_height);
    // On a scaled desktop the window is as big on the screen as the
    // desktop's other programs: sized so while it is still hidden, before
    // the window manager or anyone has seen it. Full screen goes back to
    // that size too.
    factor_ = desktop_factor();
    placement_.set_windowed_size(picture_width * factor_, picture_height * factor_);
    if (!full_screen && factor_ > 1) {
        SDL_SetWindowSize(window_, picture_width * factor_, picture_height * factor_);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    set_window_icon(window_);
    // A player who names an SDL renderer gets it; otherwise on X11 the
    // picture goes straight into the window.
    const bool renderer_named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    std::string tried;
    if (!renderer_named) {
        std::string why;
        x11_ = X11Picture::of(window_, &why);
        if (!x11_ && SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
            tried = "the direct X11 picture (" + why + ")";
    }
    if (!x11_ && !open_drawing(renderer_named, tried)) {
        SDL_SetError("nothing can draw in the window: %s", tried.c_str());
        return false;
    }
    shown_.forget();
    update_refresh_interval();
    // Where a window manager makes windows full screen, a full-screen
    // window is mapped saying so. SDL is told once the window has been
    // quiet, by when the first picture is up (start_placement,
    // FullScreenSettle::attach): its call waits for the window manager to
    // change something, which it has already done.
    wants_full_ = full_screen;
    manager_makes_full_ = window_manager_makes_full_screen(window_);
    if (full_screen && manager_makes_full_) ask_to_map_full_screen(window_);
    SDL_ShowWindow(window_);
    return true;
}

// The factor the desktop's scale gives the window on its display, capped
// by the display's work area (the part the desktop's panels leave free).
int SdlVideo::desktop_factor() const {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect work{0, 0, picture_width, picture_height};
    if (SDL_GetDisplayUsableBounds(display, &work) != 0) SDL_GetDisplayBounds(display, &work);
    return window_factor(desktop_scale_setting(window_), work.w, work.h);
}

void SdlVideo::window_event(const SDL_WindowEvent& event, double now) {
    placement_.window_event(event, now);
    const bool moved = event.event == SDL_WINDOWEVENT_MOVED || event.event == SDL_WINDOWEVENT_DISPLAY_CHANGED;
    if (moved && desktop_scale_is_per_monitor()) follow_monitor_scale();
}

// Moved onto a monitor of another scale (or the monitor's scale changed),
// the window takes that monitor's factor; in full screen it stays as it is
// and goes back to the new size later.
void SdlVideo::follow_monitor_scale() {
    const int factor = desktop_factor();
    if (factor == factor_) return;
    factor_ = factor;
    placement_.set_windowed_size(picture_width * factor, picture_height * factor);
    if (!placement_.full_screen()) SDL_SetWindowSize(window_, picture_width * factor, picture_height * factor);
}

void SdlVideo::start_placement(double now) {
    placement_.attach(window_, wants_full_, manager_makes_full_, now);
    if (wants_full_) update_refresh_interval();
}

// The other ways to draw, in turn, until one works; each one that does not
// is added to tried, with why. A named renderer that cannot be had is
// followed by the direct picture too.
bool SdlVideo::open_drawing(bool renderer_named, std::string& tried) {
    std::string why;
    const auto failed = [&](const std::string& what) {
        tried += (tried.empty() ? "" : ", ") + what + " (" + why + ")";
        why.clear();
    };
    // The renderer SDL picks: the one the player named, or, off X11, the
    // best SDL has unless it is OpenGL on a software rasteriser (SDL's
    // software renderer then does the same work with less). On X11 the
    // software renderer goes first: OpenGL there maps the window twice.
    const bool on_x11 = SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
    // A renderer asked for by name is asked for by its index: by name, SDL
    // goes on to the others of its own accord when that one fails, which
    // on X11 means OpenGL, loaded and started (slowly) to be dropped.
    if (renderer_named) {
        if (open_named_renderer(SDL_GetHint(SDL_HINT_RENDER_DRIVER), why)) return true;
        failed("the renderer SDL_RENDER_DRIVER names");
    } else if (!on_x11) {
        if (open_renderer(-1, 0, false, why)) return true;
        failed("the renderer SDL picks");
    }
    if (open_named_renderer("software", why)) return true;
    failed("the software renderer");
    if (open_surface(why)) return true;
    failed("the window surface");
    // The renderer the player named cannot be had on this display (SDL's
    // software renderer has no surface for 30-bit pixels): the picture goes
    // straight into the window, as when none is named, rather than through
    // one of SDL's others, which on X11 means OpenGL and a slow start.
    if (renderer_named && on_x11) {
        x11_ = X11Picture::of(window_, &why);
        if (x11_) return true;
        failed("the direct X11 picture");
    }
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        const std::string name = SDL_GetRenderDriverInfo(i, &info) == 0 ? info.name : std::to_string(i);
        if (open_renderer(i, 0, true, why)) return true;
        failed("the renderer " + name);
    }
    return false;
}

bool SdlVideo::open_named_renderer(const char* name, std::string& why) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcasecmp(info.name, name) == 0)
            return open_renderer(i, 0, true, why);
    }
    why = std::string{"SDL has no renderer called "} + name;
    return false;
}

// A renderer and its streaming texture; not when it turns out to be
// OpenGL on a software rasteriser and the player did not ask for it.
bool SdlVideo::open_renderer(int index, Uint32 flags, bool named, std::string& why) {
    renderer_ = SDL_CreateRenderer(window_, index, flags);
    if (!renderer_) {
        why = SDL_GetError();
        return false;
    }
    if (!named && on_software_gl(renderer_)) {
        why = "OpenGL on a software rasteriser";
        drop_renderer();
        return false;
    }
    // No alpha: the picture is opaque, and a texture with alpha would be
    // blended pixel by pixel on the software renderer.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, picture_width,
                                 picture_height);
    if (!texture_) {
        why = SDL_GetError();
        drop_renderer();
        return false;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    colours_.assign(std::size_t{picture_width} * picture_height, 0);
    return true;
}

void SdlVideo::drop_renderer() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
}

// The window's own surface, as SDL makes it for this display (through a
// renderer of its own where SDL_FRAMEBUFFER_ACCELERATION says so), when
// its pixels are 16 or 32 bits of colour channels.
bool SdlVideo::open_surface(std::string& why) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        why = SDL_GetError();
        return false;
    }
    const SDL_PixelFormat& format = *surface->format;
    if (!scalable_pixel_bytes(format.BytesPerPixel) || !format.Rmask || !format.Gmask || !format.Bmask) {
        why = std::string{"pixels of "} + SDL_GetPixelFormatName(format.format);
        return false;
    }
    surface_pixels_ = pixel_table({format.Rmask, format.Gmask, format.Bmask, format.Amask});
    surface_ = true;
    return true;
}

std::string SdlVideo::path() const {
    if (x11_) return x11_->path();
    if (surface_) return "surface";
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) return info.name;
    return "";
}

void SdlVideo::close() {
    x11_.reset();
    drop_renderer();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    surface_ = false;
    last_surface_ = nullptr;
}

void SdlVideo::update_refresh_interval() {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    int rate = 0;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) rate = mode.refresh_rate;
    refresh_interval_ = 1.0 / (rate > 0 ? rate : 60);
}

void SdlVideo::toggle_full_screen(double now) {
    placement_.toggle(now);
    update_refresh_interval();
}

bool SdlVideo::settle(double now) {
    if (!placement_.settle(now)) return false;
    update_refresh_interval();
    return true;
}

void SdlVideo::hide_pointer() { SDL_ShowCursor(SDL_DISABLE); }

// Through the renderer: the rows that changed become colours in the
// texture, which is scaled into the whole window.
void SdlVideo::present_rendered(const ChangedRows& changed) {
    const std::vector<ChangedBand> bands = changed_bands(changed);
    if (!bands.empty()) {
        const int first = bands.front().first, last = bands.back().last;
        const std::size_t begin = static_cast<std::size_t>(first - 1) * 8 * picture_width;
        const std::size_t end = static_cast<std::size_t>(last) * 8 * picture_width;
        for (std::size_t i = begin; i < end; ++i) colours_[i] = argb_table[shown_.indices()[i]];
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

// Into the window's surface: the changed spans scaled in place, and only
// their rectangles shown.
void SdlVideo::present_surface(const ChangedRows& changed, bool whole) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    // A resized window gets a new surface, of which nothing is drawn yet.
    if (surface != last_surface_) whole = true;
    last_surface_ = surface;
    const Letterbox box = letterbox(surface->w, surface->h);
    if (whole) SDL_FillRect(surface, nullptr, 0);
    std::vector<SDL_Rect> rects;
    const int f = box.factor;
    for (int row = 1; row <= grid_rows; ++row) {
        const RowSpan span = whole ? RowSpan{1, grid_columns} : changed[static_cast<std::size_t>(row - 1)];
        if (span.empty()) continue;
        const int x0 = (span.first - 1) * 8, width = (span.last - span.first + 1) * 8;
        const SDL_Rect place{box.left + x0 * f, box.top + (row - 1) * 8 * f, width * f, 8 * f};
        const int bytes = surface->format->BytesPerPixel;
        const PixelTarget target{static_cast<std::uint8_t*>(surface->pixels) +
                                     static_cast<std::ptrdiff_t>(place.y) * surface->pitch +
                                     static_cast<std::ptrdiff_t>(place.x) * bytes,
                                 static_cast<std::size_t>(surface->pitch), bytes};
        scale_lines(shown_.indices(), surface_pixels_, {row, x0, width, f, 0, 8 * f}, target);
        rects.push_back(place);
    }
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }
}

void SdlVideo::present(const CharGrid& grid, bool whole) {
    const ChangedRows changed = shown_.update(grid);
    if (x11_) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        x11_->present(shown_.indices(), changed, whole, w, h);
    } else if (surface_) {
        present_surface(changed, whole);
    } else {
        present_rendered(changed);
    }
}
