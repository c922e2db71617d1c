#include "screen/sdl/x11_picture.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>

#include "screen/sdl/scaled_lines.h"

namespace {

Display* as_display(void* d) { return static_cast<Display*>(d); }
GC as_gc(void* gc) { return static_cast<GC>(gc); }
XImage* as_image(void* image) { return static_cast<XImage*>(image); }
XShmSegmentInfo* as_segment(void* segment) { return static_cast<XShmSegmentInfo*>(segment); }

const char* visual_class_name(int c_class) {
    switch (c_class) {
        case StaticGray: return "StaticGray";
        case GrayScale: return "GrayScale";
        case StaticColor: return "StaticColor";
        case PseudoColor: return "PseudoColor";
        case TrueColor: return "TrueColor";
        case DirectColor: return "DirectColor";
        default: return "unknown";
    }
}

// An X error while the server is asked to attach shared memory means it
// will not (a server on another machine cannot reach this one's memory).
bool attach_failed = false;
int note_attach_error(Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

int own_byte_order() { return std::endian::native == std::endian::little ? LSBFirst : MSBFirst; }

}  // namespace

std::unique_ptr<X11Picture> X11Picture::of(SDL_Window* window, std::string* why) {
    const auto refuse = [why](const std::string& reason) {
        if (why) *why = reason;
        return nullptr;
    };
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return refuse("not an X11 window");
    }
    Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return refuse("no attributes");
    Visual* visual = attributes.visual;
    // Direct colour (Xvfb's, among others) with the straight colour ramp SDL
    // gives its windows reads pixels as true colour does.
    const bool masked = visual->c_class == TrueColor || visual->c_class == DirectColor;
    if (!masked || !visual->red_mask || !visual->green_mask || !visual->blue_mask) {
        return refuse(std::string{"a "} + visual_class_name(visual->c_class) + " visual of depth " +
                      std::to_string(attributes.depth));
    }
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
    if (!picture->gc_) return refuse("no graphics context");
    // Shared memory only where the server has the extension and lives on
    // this machine's byte order.
    picture->share_ = XShmQueryExtension(display) && ImageByteOrder(display) == own_byte_order();
    if (!picture->set_factor(1)) {
        return refuse("pixels of " + std::to_string(picture->image_ ? as_image(picture->image_)->bits_per_pixel : 0) +
                      " bits at depth " + std::to_string(attributes.depth));
    }
    return picture;
}

X11Picture::~X11Picture() {
    drop_image();
    if (gc_) XFreeGC(as_display(display_), as_gc(gc_));
}

std::string X11Picture::path() const { return shared_ ? "x11-shm" : "x11"; }

void X11Picture::drop_image() {
    Display* display = as_display(display_);
    if (shared_) {
        XShmDetach(display, as_segment(shared_));
        XSync(display, False);
        shmdt(as_segment(shared_)->shmaddr);
        delete as_segment(shared_);
        shared_ = nullptr;
    }
    if (image_) {
        as_image(image_)->data = nullptr;  // the pixels are not Xlib's to free
        XDestroyImage(as_image(image_));
        image_ = nullptr;
    }
    own_.clear();
    own_.shrink_to_fit();
    next_line_ = 0;
}

// The piece is as wide as the picture at the factor. Through the socket it
// holds one span's lines (8 per factor) at most; in shared memory up to 8
// spans' lines, so that the server is waited for only when they are used up.
bool X11Picture::set_factor(int factor) {
    drop_image();
    const int width = picture_width * factor;
    const std::size_t line_bytes = static_cast<std::size_t>(width) * 4;
    const int fit = static_cast<int>(std::max<std::size_t>(1, x11_piece_bytes / line_bytes));
    if (share_ && make_shared_image(width, std::min(fit, 64 * factor))) return true;
    share_ = false;
    return make_own_image(width, std::min(fit, 8 * factor));
}

bool X11Picture::make_shared_image(int width, int lines) {
    Display* display = as_display(display_);
    auto* segment = new XShmSegmentInfo{};
    XImage* image = XShmCreateImage(display, static_cast<Visual*>(visual_), static_cast<unsigned>(depth_), ZPixmap,
                                    nullptr, segment, static_cast<unsigned>(width), static_cast<unsigned>(lines));
    if (!image || !scalable_pixel_bytes(image->bits_per_pixel / 8)) {
        if (image) XDestroyImage(image);
        delete segment;
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(lines);
    segment->shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    void* memory = segment->shmid >= 0 ? shmat(segment->shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    bool attached = false;
    if (memory != reinterpret_cast<void*>(-1)) {
        segment->shmaddr = image->data = static_cast<char*>(memory);
        segment->readOnly = False;
        attach_failed = false;
        const auto previous = XSetErrorHandler(note_attach_error);
        attached = XShmAttach(display, segment) && (XSync(display, False), !attach_failed);
        XSetErrorHandler(previous);
    }
    // The segment goes once both sides let go of it, however the game ends.
    if (segment->shmid >= 0) shmctl(segment->shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (memory != reinterpret_cast<void*>(-1)) shmdt(memory);
        image->data = nullptr;
        XDestroyImage(image);
        delete segment;
        return false;
    }
    image_ = image;
    image_lines_ = lines;
    shared_ = segment;
    return true;
}

bool X11Picture::make_own_image(int width, int lines) {
    XImage* image =
        XCreateImage(as_display(display_), static_cast<Visual*>(visual_), static_cast<unsigned>(depth_), ZPixmap, 0,
                     nullptr, static_cast<unsigned>(width), static_cast<unsigned>(lines), 32, 0);
    if (!image) return false;
    image_ = image;
    if (!scalable_pixel_bytes(image->bits_per_pixel / 8)) return false;
    own_.assign(static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(lines), 0);
    image->data = reinterpret_cast<char*>(own_.data());
    // The pixels are in this machine's byte order; Xlib swaps them for a
    // server of the other one.
    image->byte_order = own_byte_order();
    image_lines_ = lines;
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

// The span's 8 lines of palette indices, each pixel factor x factor, a
// piece of at most image_lines_ lines at a time.
void X11Picture::put_span(const Picture& indices, int row, RowSpan span) {
    Display* display = as_display(display_);
    XImage* image = as_image(image_);
    const int f = box_.factor;
    const int x0 = (span.first - 1) * 8;
    const int width = (span.last - span.first + 1) * 8;
    const int x = box_.left + x0 * f;
    const int top = box_.top + (row - 1) * 8 * f;
    for (int first = 0; first < 8 * f; first += image_lines_) {
        const int count = std::min(image_lines_, 8 * f - first);
        // Lines already handed to the server are written again only once
        // it has read them.
        if (shared_ && next_line_ + count > image_lines_) {
            XSync(display, False);
            next_line_ = 0;
        }
        const int line = shared_ ? next_line_ : 0;
        const PixelTarget target{reinterpret_cast<std::uint8_t*>(image->data) +
                                     static_cast<std::size_t>(line) * static_cast<std::size_t>(image->bytes_per_line),
                                 static_cast<std::size_t>(image->bytes_per_line), image->bits_per_pixel / 8};
        scale_lines(indices, pixel_of_, {row, x0, width, f, first, count}, target);
        if (shared_) {
            XShmPutImage(display, window_, as_gc(gc_), image, 0, line, x, top + first, static_cast<unsigned>(width * f),
                         static_cast<unsigned>(count), False);
            next_line_ += count;
        } else {
            XPutImage(display, window_, as_gc(gc_), image, 0, 0, x, top + first, static_cast<unsigned>(width * f),
                      static_cast<unsigned>(count));
        }
    }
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
