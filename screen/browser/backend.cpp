// The Backend in a web page: the cells drawn into a 320x240 canvas (only
// rectangles round the changed cells, once a pause), the page's keyboard and
// focus events turned into keys and held keys, pauses that sleep in the
// browser's event loop (the program is suspended and resumed by Asyncify,
// so nothing spins), and the bell as a Web Audio tone.
#include "screen/backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "screen/browser/browser_screen.h"
#include "screen/browser/keys.h"
#include "screen/browser/storage.h"
#include "screen/letterbox.h"
#include "screen/palette.h"

namespace {

// The JavaScript in EM_JS passes through the C preprocessor as tokens: ==
// rather than === (which would reach the page as "== =").

// The picture's rows from y on, as RGBA bytes, into the canvas: only the
// columns from x on, width wide, are drawn.
EM_JS(void, put_rows, (const std::uint8_t* rgba, int x, int y, int width, int height), {
    const canvas = Module.canvas;
    if (!canvas.zarnoContext) canvas.zarnoContext = canvas.getContext("2d", {alpha : false, desynchronized : true});
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba + y * 320 * 4, height * 320 * 4);
    canvas.zarnoContext.putImageData(new ImageData(bytes, 320, height), 0, y, x, 0, width, height);
    // For the benchmark and the tests: when the first picture was put, in ms
    // since the page's navigation began, and (when asked for) each present.
    if (!Module.zarnoFirstPicture) Module.zarnoFirstPicture = performance.now();
    if (Module.zarnoPresents) Module.zarnoPresents.push(performance.now());
});

// The canvas's place and size in device pixels. The canvas keeps its 320x240
// CSS pixels and is moved and scaled by a transform, which the browser does
// not round to whole pixels as it rounds a box's edges: 1280 device pixels at
// a ratio of 1.5 are 853.33 CSS pixels, which as a width would come out as
// 1279 or 1281 device pixels, a column of pixels too many or too few.
EM_JS(void, place_canvas, (int left, int top, int width, int height), {
    const ratio = window.devicePixelRatio || 1;
    const style = Module.canvas.style;
    style.transform = "translate(" + (left / ratio) + "px," + (top / ratio) + "px) scale(" + (width / (320 * ratio)) +
                      "," + (height / (240 * ratio)) + ")";
    // A new pixel ratio (the page moved to another screen, the browser's
    // zoom) need not change the page's size in CSS pixels: placed anew then.
    if (Module.zarnoRatio == ratio) return;
    Module.zarnoRatio = ratio;
    const query = window.matchMedia("(resolution: " + ratio + "dppx)");
    const again = function() {
        query.removeEventListener("change", again);
        window.dispatchEvent(new Event("resize"));
    };
    query.addEventListener("change", again);
});

// Where the picture may go, in device pixels: the page, less the touch
// controls where they are shown (web/shell.html lays them out).
EM_JS(void, picture_area, (int* out), {
    const ratio = window.devicePixelRatio || 1;
    const area = document.getElementById("area");
    const r = area ? area.getBoundingClientRect()
                   : {left : 0, top : 0, width : window.innerWidth, height : window.innerHeight};
    const left = Math.round(r.left * ratio), top = Math.round(r.top * ratio);
    HEAP32[out >> 2] = left;
    HEAP32[(out >> 2) + 1] = top;
    HEAP32[(out >> 2) + 2] = Math.round((r.left + r.width) * ratio) - left;
    HEAP32[(out >> 2) + 3] = Math.round((r.top + r.height) * ratio) - top;
});

// The clock of the page: milliseconds since the epoch when its document
// began, plus the monotonic time since. Each visit starts from another
// origin, as a desktop's clock never starts near zero either, and the game
// seeds its random numbers from it.
EM_JS(double, page_clock_ms, (), { return performance.timeOrigin + performance.now(); });

// The pointer is not shown over the page while the game runs.
EM_JS(void, show_pointer, (bool shown), { document.documentElement.style.cursor = shown ? "" : "none"; });

// pagehide, which emscripten's events do not offer: the page is left (a
// reload, a closed tab, another page in its place).
EM_JS(void, watch_page_hide, (), {
    window.addEventListener(
        "pagehide", function() { _zarno_page_hidden(); });
});

// The touch controls of web/shell.html hand their keys here, by the
// KeyboardEvent's code and key they stand for.
EM_JS(void, offer_controls, (char* code, char* key, int size), {
    const put = function(text, at) {
        let n = 0;
        for (; n < text.length && n < size - 1; ++n) HEAPU8[at + n] = text.charCodeAt(n) & 127;
        HEAPU8[at + n] = 0;
    };
    Module.zarnoControl = function(control_code, control_key, down) {
        put(control_code, code);
        put(control_key, key);
        _zarno_control_key(down ? 1 : 0);
    };
});

EM_JS(void, toggle_page_full_screen, (), {
    if (document.fullscreenElement) {
        document.exitFullscreen().catch(function(){});
    } else if (document.documentElement.requestFullscreen) {
        document.documentElement.requestFullscreen().catch(function(){});
    }
});

// A 1000 Hz square tone of 250 ms through Web Audio; bells rung together
// sound one after the other, as on the desktop, and no more than two seconds
// of them wait. The audio context runs only while a bell sounds: a running
// one keeps an audio thread of the page busy. Browsers let it start once the
// player has pressed a key on the page, as they have before any bell.
EM_JS(void, ring_bell, (), {
    Module.zarnoBells = (Module.zarnoBells || 0) + 1;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
        if (!Module.zarnoAudio) Module.zarnoAudio = new Context();
    } catch (e) {
        return;
    }
    const audio = Module.zarnoAudio;
    if (audio.state == "suspended") audio.resume().catch(function(){});
    const start = Math.max(audio.currentTime, Module.zarnoBellEnd || 0);
    if (start - audio.currentTime > 2) return;
    const tone = audio.createOscillator();
    const gain = audio.createGain();
    tone.type = "square";
    tone.frequency.value = 1000;
    gain.gain.value = 0.18;
    tone.connect(gain);
    gain.connect(audio.destination);
    tone.start(start);
    tone.stop(start + 0.25);
    Module.zarnoBellEnd = start + 0.25;
    clearTimeout(Module.zarnoAudioRest);
    Module.zarnoAudioRest = setTimeout(
        function() { audio.suspend().catch(function(){}); }, (Module.zarnoBellEnd - audio.currentTime + 0.2) * 1000);
});

// The program has ended: the page goes black, and a key or a click starts
// the game again.
EM_JS(void, end_page, (), {
    const canvas = Module.canvas;
    const context = canvas.getContext("2d", {alpha : false, desynchronized : true});
    context.fillStyle = "#000";
    context.fillRect(0, 0, canvas.width, canvas.height);
    Module.zarnoEnded = true;
    setTimeout(
        function() {
            const again = function() { location.reload(); };
            window.addEventListener("keydown", again);
            window.addEventListener("mousedown", again);
        },
        500);
});

// Sleeps until the page's next key, or for the given time at most.
EM_ASYNC_JS(void, sleep_until_key, (int milliseconds), {
    await new Promise(function(resolve) {
        let timer = 0;
        const done = function() {
            clearTimeout(timer);
            Module.zarnoWake = null;
            resolve();
        };
        timer = setTimeout(done, milliseconds);
        Module.zarnoWake = done;
    });
});

EM_JS(void, wake_key_wait, (), {
    if (Module.zarnoWake) Module.zarnoWake();
});

// A saved file is stored at the first pause this long after it changed, and
// when the page is hidden or left.
constexpr double write_through_interval = 0.25;

// A wait for a key wakes this often even when none comes.
constexpr int idle_poll_ms = 1000;

constexpr std::array<std::uint32_t, 16> rgba_of = [] {
    std::array<std::uint32_t, 16> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Rgb c = vga_colours[i];
        table[i] = 0xFF000000u | (std::uint32_t{c.b} << 16) | (std::uint32_t{c.g} << 8) | c.r;  // bytes R, G, B, A
    }
    return table;
}();

class BrowserBackend final : public Backend {
public:
    // The page's services serve the game from the start, so that the clock
    // that seeds the random numbers before the display opens is the page's.
    void install();
    void open();

    double now() override { return page_clock_ms() / 1000; }
    // The page shows the canvas only once the program yields, at a pause:
    // a present before it would never be seen, and the events came in
    // while the program slept.
    void poll() override {}
    void wait_until(double deadline) override;
    void wait_for_key(double deadline) override;
    void bell() override { ring_bell(); }
    void hide_pointer() override { show_pointer(false); }
    void close() override {
        show_pointer(true);
        end_page();
    }

    void place();
    bool key_down(const EmscriptenKeyboardEvent& event);
    void key_up(const EmscriptenKeyboardEvent& event);
    void control_down(const char* code, const char* key);
    void control_up(const char* code) { services_.held.release(browser_key_up(code)); }
    void forget_held() { services_.held.clear(); }
    void toggle_full_screen() { toggle_page_full_screen(); }

private:
    void take(const BrowserKeyAction& action);
    // Rows first-last, columns left-right (1-based) of changed cells; first 0 for none.
    struct Band {
        int first = 0, last = 0, left = grid_columns + 1, right = 0;
    };
    void present_if_changed();
    void put_band(const Band& band);

    Services services_;
    Picture indices_{};
    std::vector<std::uint32_t> rgba_ = std::vector<std::uint32_t>(std::size_t{picture_width} * picture_height);
    std::array<Cell, std::size_t{grid_columns} * grid_rows> shown_{};
    bool shown_valid_ = false;
    std::uint64_t presented_version_ = 0;
    double next_write_through_ = 0;
};

std::unique_ptr<BrowserBackend> page;

// The KeyboardEvent code and key of the touch control that went down or up.
std::array<char, 32> control_code{}, control_key{};

// The files kept between visits: put back before the game starts, written
// through at each pause after they change.
BrowserFiles& kept_files() {
    static BrowserFiles files{{"hiscore.txt"}};
    return files;
}

// Draws the cells that differ from what the canvas shows, and puts each run
// of rows with changes as one rectangle round its changed cells: a frame of
// play changes the hoist's few cells and the clock, far apart.
void BrowserBackend::present_if_changed() {
    if (shown_valid_ && services_.grid.version() == presented_version_) return;
    presented_version_ = services_.grid.version();
    Band band;
    for (int row = 1; row <= grid_rows; ++row) {
        int left = grid_columns + 1, right = 0;
        for (int column = 1; column <= grid_columns; ++column) {
            Cell& shown =
                shown_[static_cast<std::size_t>(row - 1) * grid_columns + static_cast<std::size_t>(column - 1)];
            const Cell& cell = services_.grid.cell(row, column);
            if (shown_valid_ && shown == cell) continue;
            shown = cell;
            services_.grid.render_cell(row, column, indices_);
            left = std::min(left, column);
            right = std::max(right, column);
        }
        if (right == 0) {
            put_band(band);
            band = {};
            continue;
        }
        if (band.first == 0) band.first = row;
        band.last = row;
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right);
    }
    put_band(band);
    shown_valid_ = true;
}

void BrowserBackend::put_band(const Band& band) {
    if (band.first == 0) return;
    const std::size_t begin = static_cast<std::size_t>(band.first - 1) * 8 * picture_width;
    const std::size_t end = static_cast<std::size_t>(band.last) * 8 * picture_width;
    for (std::size_t i = begin; i < end; ++i) rgba_[i] = rgba_of[indices_[i] & 15];
    put_rows(reinterpret_cast<const std::uint8_t*>(rgba_.data()), (band.left - 1) * 8, (band.first - 1) * 8,
             (band.right - band.left + 1) * 8, (band.last - band.first + 1) * 8);
}

// Sleeps in the browser until the deadline, in one wake-up when nothing
// else comes: the page's events are handled while the program sleeps.
void BrowserBackend::wait_until(double deadline) {
    if (now() >= next_write_through_) {
        kept_files().write_through();
        next_write_through_ = now() + write_through_interval;
    }
    present_if_changed();
    for (;;) {
        const double t = now();
        if (t >= deadline - 0.0005) break;
        emscripten_sleep(static_cast<unsigned>(std::max(1L, std::lround((deadline - t) * 1000))));
        present_if_changed();
    }
}

// A screen waiting for a key has nothing to do until one comes, and in a
// browser every wake-up costs the page's process more than the game's whole
// work: after the pause, sleep until a key arrives (or a second passes).
void BrowserBackend::wait_for_key(double deadline) {
    wait_until(deadline);
    kept_files().write_through();  // a game that just ended saved its best
    while (services_.keys.empty()) {
        sleep_until_key(idle_poll_ms);
        present_if_changed();
    }
}

void BrowserBackend::place() {
    std::array<int, 4> area{};  // left, top, width, height
    picture_area(area.data());
    const Letterbox box = letterbox(area[2], area[3]);
    place_canvas(area[0] + box.left, area[1] + box.top, box.width, box.height);
}

void BrowserBackend::take(const BrowserKeyAction& action) {
    for (const std::string& key : action.keys) services_.keys.push(key);
    if (!action.keys.empty()) wake_key_wait();
    if (action.press >= 0) services_.held.press(action.press, now());
}

// A touch control is the key it names, pressed once (no repeat).
void BrowserBackend::control_down(const char* code, const char* key) { take(browser_key_down({code, key})); }

bool BrowserBackend::key_down(const EmscriptenKeyboardEvent& event) {
    const BrowserKeyAction action = browser_key_down(
        {event.code, event.key, event.altKey != 0, event.ctrlKey != 0, event.metaKey != 0, event.repeat != 0});
    take(action);
    if (action.toggle_full_screen) toggle_full_screen();
    // The browser keeps its own shortcuts (with Ctrl or Cmd, reload, its
    // full screen and tools); every other key is the game's alone.
    const std::string code = event.code;
    return !(event.ctrlKey || event.metaKey || code == "F5" || code == "F11" || code == "F12");
}

void BrowserBackend::key_up(const EmscriptenKeyboardEvent& event) {
    services_.held.release(browser_key_up(event.code));
}

EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* event, void*) { return page && page->key_down(*event); }
EM_BOOL on_key_up(int, const EmscriptenKeyboardEvent* event, void*) {
    if (page) page->key_up(*event);
    return EM_TRUE;
}
EM_BOOL on_focus(int, const EmscriptenFocusEvent*, void*) {
    if (page) page->forget_held();
    return EM_FALSE;
}
// What the program keeps of its own when the page is hidden or left.
void (*keep_on_leaving)() = nullptr;

// The page is hidden or left, and may never run again: what is held in
// memory and not yet in the kept files is written now.
void leaving() {
    if (keep_on_leaving) keep_on_leaving();
    kept_files().write_through();
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden) {
        leaving();
    } else {
        kept_files().write_through();
    }
    if (page) page->forget_held();
    return EM_FALSE;
}
const char* on_leave(int, const void*, void*) {
    leaving();
    return nullptr;  // no question to the player
}
EM_BOOL on_resize(int, const EmscriptenUiEvent*, void*) {
    if (page) page->place();
    return EM_FALSE;
}
EM_BOOL on_double_click(int, const EmscriptenMouseEvent*, void*) {
    if (page) page->toggle_full_screen();
    return EM_TRUE;
}

void BrowserBackend::install() {
    services_.backend = this;
    install_services(&services_);
}

void BrowserBackend::open() {
    offer_controls(control_code.data(), control_key.data(), static_cast<int>(control_code.size()));
    watch_page_hide();
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, true, on_key_down);
    emscripten_set_keyup_callback(window, nullptr, true, on_key_up);
    emscripten_set_blur_callback(window, nullptr, true, on_focus);
    emscripten_set_focus_callback(window, nullptr, true, on_focus);
    emscripten_set_visibilitychange_callback(nullptr, true, on_visibility);
    emscripten_set_resize_callback(window, nullptr, true, on_resize);
    emscripten_set_beforeunload_callback(nullptr, on_leave);
    emscripten_set_dblclick_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, on_double_click);
    // The page is black until the first pause shows the first picture.
    place();
}

void open_page(bool) { page->open(); }

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void zarno_page_hidden() { leaving(); }

// A touch control went down or up: the key it stands for, as from the
// keyboard, written into control_code and control_key by the page.
extern "C" EMSCRIPTEN_KEEPALIVE void zarno_control_key(int down) {
    if (!page) return;
    if (down) {
        page->control_down(control_code.data(), control_key.data());
    } else {
        page->control_up(control_code.data());
    }
}

void use_browser_screen(void (*on_leaving)()) {
    keep_on_leaving = on_leaving;
    // emscripten's C library starts with a umask that lets nobody read a new
    // file (0777); the page's files get the usual one of a desktop.
    umask(022);
    kept_files().restore();
    page = std::make_unique<BrowserBackend>();
    page->install();
    set_screen_opener(open_page);
}
