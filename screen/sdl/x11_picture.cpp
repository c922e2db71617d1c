#include "screen/sdl/x11_picture.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

#include <algorithm>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

Display* as_display(void* d) { return static_cast<Display*>(d); }
GC as_gc(void* gc) { return static_cast<GC>(gc); }
XImage* as_image(void* image) { return static_cast<XImage*>(image); }

}  // namespace

std::unique_ptr<X11Picture> X11Picture::of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return nullptr;
    Visual* visual = attributes.visual;
    // Direct colour (Xvfb's, among others) with the straight colour ramp SDL
    // gives its windows reads pixels as true colour does.
    const bool masked = visual->c_class == TrueColor || visual->c_class == DirectColor;
    if (!masked || (attributes.depth != 24 && attributes.depth != 32)) return nullptr;

    std::unique_ptr<X11Picture> picture(new X11Picture);
    picture->display_ = display;
    picture->window_ = info.info.x11.window;
    picture->visual_ = visual;
    picture->depth_ = attributes.depth;
    picture->pixel_of_ =
        pixel_table({static_cast<std::uint32_t>(visual->red_mask), static_cast<std::uint32_t>(visual->green_mask),
                     static_cast<std::uint32_t>(visual->blue_mask), 0});
    XGCValues values;
    values.graphics_exposures = False;
    values.foreground = 0;  // black in every such visual
    picture->gc_ = XCreateGC(display, picture->window_, GCGraphicsExposures | GCForeground, &values);
    if (!picture->gc_ || !picture->set_factor(1)) return nullptr;
    return picture;
}

X11Picture::~X11Picture() {
    if (image_) {
        as_image(image_)->data = nullptr;  // band_ is ours
        XDestroyImage(as_image(image_));
    }
    if (gc_) XFreeGC(as_display(display_), as_gc(gc_));
}

// The band holds one row of cells at the factor: 320f x 8f pixels.
bool X11Picture::set_factor(int factor) {
    if (image_ && as_image(image_)->width == picture_width * factor) return true;
    if (image_) {
        as_image(image_)->data = nullptr;
        XDestroyImage(as_image(image_));
        image_ = nullptr;
    }
    const int width = picture_width * factor;
    const int height = 8 * factor;
    band_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    XImage* image = XCreateImage(as_display(display_), static_cast<Visual*>(visual_), static_cast<unsigned>(depth_),
                                 ZPixmap, 0, reinterpret_cast<char*>(band_.data()), static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, width * 4);
    if (!image) return false;
    image_ = image;
    if (image->bits_per_pixel != 32) return false;
    // The band is in this machine's byte order; Xlib swaps it for a server
    // of the other one.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    return true;
}

void X11Picture::fill_bars(const Letterbox& box, int width, int height) {
    Display* display = as_display(display_);
    const auto fill = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0)
            XFillRectangle(display, window_, as_gc(gc_), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    };
    fill(0, 0, width, box.top);
    fill(0, box.top + box.height, width, height - box.top - box.height);
    fill(0, box.top, box.left, box.height);
    fill(box.left + box.width, box.top, width - box.left - box.width, box.height);
}

// Scales the span's 8 lines of palette indices into the band, each pixel
// factor x factor, and puts that part of the band in its place.
void X11Picture::put_span(const Picture& indices, int row, RowSpan span) {
    const int f = box_.factor;
    const int stride = picture_width * f;
    const int x0 = (span.first - 1) * 8;
    const int pixels = (span.last - span.first + 1) * 8;
    for (int y = 0; y < 8; ++y) {
        const std::uint8_t* from =
            &indices[static_cast<std::size_t>((row - 1) * 8 + y) * picture_width + static_cast<std::size_t>(x0)];
        std::uint32_t* line = &band_[static_cast<std::size_t>(y * f) * static_cast<std::size_t>(stride)];
        std::uint32_t* to = line;
        for (int x = 0; x < pixels; ++x) to = std::fill_n(to, f, pixel_of_[from[x]]);
        for (int copy = 1; copy < f; ++copy) {
            std::memcpy(line + static_cast<std::ptrdiff_t>(copy) * stride, line,
                        static_cast<std::size_t>(pixels * f) * sizeof(std::uint32_t));
        }
    }
    XPutImage(as_display(display_), window_, as_gc(gc_), as_image(image_), 0, 0, box_.left + x0 * f,
              box_.top + (row - 1) * 8 * f, static_cast<unsigned>(pixels * f), static_cast<unsigned>(8 * f));
}

void X11Picture::present(const Picture& indices, const ChangedRows& changed, bool whole, int width, int height) {
    const Letterbox box = letterbox(width, height);
    if (!placed_ || box != box_) whole = true;
    if (box.factor != box_.factor && !set_factor(box.factor)) return;
    box_ = box;
    placed_ = true;
    if (whole) fill_bars(box, width, height);
    for (int row = 1; row <= grid_rows; ++row) {
        const RowSpan span = whole ? RowSpan{1, grid_columns} : changed[static_cast<std::size_t>(row - 1)];
        if (!span.empty()) put_span(indices, row, span);
    }
    XFlush(as_display(display_));
}

#else

std::unique_ptr<X11Picture> X11Picture::of(SDL_Window*) { return nullptr; }
X11Picture::~X11Picture() = default;
void X11Picture::present(const Picture&, const ChangedRows&, bool, int, int) {}

#endif
