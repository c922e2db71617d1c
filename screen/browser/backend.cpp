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

// The canvas's size and place in CSS pixels, from its place in device pixels.
EM_JS(void, place_canvas, (int left, int top, int width, int height), {
    const ratio = window.devicePixelRatio || 1;
    const style = Module.canvas.style;
    style.left = (left / ratio) + "px";
    style.top = (top / ratio) + "px";
    style.width = (width / ratio) + "px";
    style.height = (height / ratio) + "px";
});

EM_JS(int, page_width, (), { return Math.round(window.innerWidth * (window.devicePixelRatio || 1)); });
EM_JS(int, page_height, (), { return Math.round(window.innerHeight * (window.devicePixelRatio || 1)); });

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
    void open();

    double now() override { return steady_seconds(); }
    // The page shows the canvas only once the program yields, at a pause:
    // a present before it would never be seen, and the events came in
    // while the program slept.
    void poll() override {}
    void wait_until(double deadline) override;
    void wait_for_key(double deadline) override;
    void bell() override { ring_bell(); }
    void close() override { end_page(); }

    void place();
    bool key_down(const EmscriptenKeyboardEvent& event);
    void key_up(const EmscriptenKeyboardEvent& event);
    void forget_held() { services_.held.clear(); }
    void toggle_full_screen() { toggle_page_full_screen(); }

private:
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
    const Letterbox box = letterbox(page_width(), page_height());
    place_canvas(box.left, box.top, box.width, box.height);
}

bool BrowserBackend::key_down(const EmscriptenKeyboardEvent& event) {
    const BrowserKeyAction action = browser_key_down(
        {event.code, event.key, event.altKey != 0, event.ctrlKey != 0, event.metaKey != 0, event.repeat != 0});
    for (const std::string& key : action.keys) services_.keys.push(key);
    if (!action.keys.empty()) wake_key_wait();
    if (action.press >= 0) services_.held.press(action.press, now());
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
EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent*, void*) {
    kept_files().write_through();
    if (page) page->forget_held();
    return EM_FALSE;
}
const char* on_leave(int, const void*, void*) {
    kept_files().write_through();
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

void BrowserBackend::open() {
    services_.backend = this;
    // The game seeds its random numbers before it opens the display: the
    // seeded generator comes along, and the one left behind stays usable.
    services_.random = std::exchange(services().random, std::make_unique<StandardRandom>());
    install_services(&services_);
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

void open_page(bool) {
    if (!page) page = std::make_unique<BrowserBackend>();
    page->open();
}

}  // namespace

void use_browser_screen() {
    // emscripten's C library starts with a umask that lets nobody read a new
    // file (0777); the page's files get the usual one of a desktop.
    umask(022);
    kept_files().restore();
    set_screen_opener(open_page);
}
