#include "screen/sdl/x11_picture.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <array>
#include <bit>

#include "screen/sdl/scaled_lines.h"
#include "screen/sdl/x11_window.h"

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

// Whether the server reads the segment it attached as the game's own
// memory: an attach without error proves only that the server found a
// segment of that id, which in a container with IPC of its own may be
// another program's. Two pixels written here are put through the segment
// into a pixmap and read back through the socket. Reading, not writing: a
// segment that is someone else's is left as it was.
bool server_reads(Display* display, Drawable window, GC gc, XImage* image, int depth,
                  const std::array<unsigned long, 2>& pattern) {
    image->width = 2;
    image->height = 1;
    image->bytes_per_line = (2 * image->bits_per_pixel + 31) / 32 * 4;
    for (int x = 0; x < 2; ++x) XPutPixel(image, x, 0, pattern[static_cast<std::size_t>(x)]);
    const Pixmap pixmap = XCreatePixmap(display, window, 2, 1, static_cast<unsigned>(depth));
    XShmPutImage(display, pixmap, gc, image, 0, 0, 0, 0, 2, 1, False);
    XImage* back = XGetImage(display, pixmap, 0, 0, 2, 1, AllPlanes, ZPixmap);
    XFreePixmap(display, pixmap);
    bool same = back != nullptr;
    for (int x = 0; same && x < 2; ++x) same = XGetPixel(back, x, 0) == pattern[static_cast<std::size_t>(x)];
    if (back) XDestroyImage(back);
    return same;
}

}  // namespace

std::unique_ptr<X11Picture> X11Picture::of(SDL_Window* window, std::string* why) {
    const auto refuse = [why](const std::string& reason) {
        if (why) *why = reason;
        return nullptr;
    };
    const auto x = x11_window_of(window);
    if (!x) return refuse("not an X11 window");
    Display* display = x->display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, x->window, &attributes)) return refuse("no attributes");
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
    picture->window_ = x->window;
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
    next_byte_ = 0;
}

// Through the socket the piece is as wide as the picture at the factor and
// holds one span's lines (8 per factor) at most. In shared memory pieces
// are packed one after another, each as wide as its span, so that the
// server is waited for only once the segment is used up.
bool X11Picture::set_factor(int factor) {
    drop_image();
    const int width = picture_width * factor;
    const std::size_t line_bytes = static_cast<std::size_t>(width) * 4;
    const int fit = static_cast<int>(std::max<std::size_t>(1, x11_piece_bytes / line_bytes));
    image_lines_ = std::min(fit, 8 * factor);
    if (share_ && make_shared_image()) return true;
    share_ = false;
    return make_own_image(width, image_lines_);
}

bool X11Picture::make_shared_image() {
    Display* display = as_display(display_);
    auto* segment = new XShmSegmentInfo{};
    // One pixel for now: each put gives the image its piece's size.
    XImage* image = XShmCreateImage(display, static_cast<Visual*>(visual_), static_cast<unsigned>(depth_), ZPixmap,
                                    nullptr, segment, 1, 1);
    if (!image || !scalable_pixel_bytes(image->bits_per_pixel / 8)) {
        if (image) XDestroyImage(image);
        delete segment;
        return false;
    }
    const std::size_t size = x11_piece_bytes;
    segment->shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    // shmat says it failed with (void*)-1; kept as a null pointer here.
    void* memory = nullptr;
    if (segment->shmid >= 0) {
        void* at = shmat(segment->shmid, nullptr, 0);
        if (reinterpret_cast<std::intptr_t>(at) != -1) memory = at;
    }
    bool attached = false;
    if (memory) {
        segment->shmaddr = image->data = static_cast<char*>(memory);
        segment->readOnly = False;
        attach_failed = false;
        const auto previous = XSetErrorHandler(note_attach_error);
        attached = XShmAttach(display, segment) && (XSync(display, False), !attach_failed);
        // Two colours unlike each other and unlike a fresh segment's zeros.
        const std::array<unsigned long, 2> pattern{pixel_of_[12], pixel_of_[9]};
        const bool read = attached && server_reads(display, window_, as_gc(gc_), image, depth_, pattern) &&
                          (XSync(display, False), !attach_failed);
        if (attached && !read) {
            XShmDetach(display, segment);
            XSync(display, False);
        }
        attached = read;
        XSetErrorHandler(previous);
    }
    // The segment goes once both sides let go of it, however the game ends.
    if (segment->shmid >= 0) shmctl(segment->shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (memory) shmdt(memory);
        image->data = nullptr;
        XDestroyImage(image);
        delete segment;
        return false;
    }
    image_ = image;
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
    set_foreground(0);  // black in every such visual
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
        if (shared_) {
            // The piece as wide as the span, its lines padded to 32 bits as
            // the server reads them.
            const int bits = image->bits_per_pixel;
            const std::size_t stride =
                (static_cast<std::size_t>(width * f) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
            const std::size_t bytes = stride * static_cast<std::size_t>(count);
            // Memory already handed to the server is written again only
            // once it has read it.
            if (next_byte_ + bytes > x11_piece_bytes) {
                XSync(display, False);
                next_byte_ = 0;
            }
            image->width = width * f;
            image->height = count;
            image->bytes_per_line = static_cast<int>(stride);
            image->data = as_segment(shared_)->shmaddr + next_byte_;
            scale_lines(indices, pixel_of_, {row, x0, width, f, first, count},
                        {reinterpret_cast<std::uint8_t*>(image->data), stride, bits / 8});
            XShmPutImage(display, window_, as_gc(gc_), image, 0, 0, x, top + first, static_cast<unsigned>(width * f),
                         static_cast<unsigned>(count), False);
            next_byte_ += bytes;
        } else {
            const PixelTarget target{reinterpret_cast<std::uint8_t*>(image->data),
                                     static_cast<std::size_t>(image->bytes_per_line), image->bits_per_pixel / 8};
            scale_lines(indices, pixel_of_, {row, x0, width, f, first, count}, target);
            XPutImage(display, window_, as_gc(gc_), image, 0, 0, x, top + first, static_cast<unsigned>(width * f),
                      static_cast<unsigned>(count));
        }
    }
}

namespace {
// The colour of a cell all of one colour (a blank, a full block); -1 for
// any other.
int plain_colour(const Picture& indices, int row, int column) {
    const std::size_t top =
        static_cast<std::size_t>((row - 1) * 8) * picture_width + static_cast<std::size_t>((column - 1) * 8);
    const std::uint8_t colour = indices[top];
    for (std::size_t y = 0; y < 8; ++y) {
        const std::uint8_t* line = &indices[top + y * picture_width];
        if (std::any_of(line, line + 8, [colour](std::uint8_t i) { return i != colour; })) return -1;
    }
    return colour;
}
}  // namespace

void X11Picture::set_foreground(unsigned long pixel) {
    if (pixel == foreground_) return;
    XSetForeground(as_display(display_), as_gc(gc_), pixel);
    foreground_ = pixel;
}

// A run of cells all of one colour is filled by the server, and only the
// others' pixels are sent: the title is mostly blank cells, and a whole
// picture at factor 9 is 25 MB of pixels.
void X11Picture::put_row(const Picture& indices, int row, RowSpan span) {
    const int f = box_.factor;
    std::array<int, grid_columns + 2> plain{};
    for (int column = span.first; column <= span.last; ++column) {
        plain[static_cast<std::size_t>(column)] = plain_colour(indices, row, column);
    }
    for (int column = span.first; column <= span.last;) {
        const int colour = plain[static_cast<std::size_t>(column)];
        int end = column;
        const auto next = [&] { return plain[static_cast<std::size_t>(end) + 1]; };
        while (end < span.last && next() == colour) ++end;
        if (colour < 0) {
            put_span(indices, row, RowSpan{column, end});
        } else {
            set_foreground(pixel_of_[static_cast<std::size_t>(colour)]);
            XFillRectangle(as_display(display_), window_, as_gc(gc_), box_.left + (column - 1) * 8 * f,
                           box_.top + (row - 1) * 8 * f, static_cast<unsigned>((end - column + 1) * 8 * f),
                           static_cast<unsigned>(8 * f));
        }
        column = end + 1;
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
        if (!span.empty()) put_row(indices, row, span);
    }
    XFlush(as_display(display_));
}
