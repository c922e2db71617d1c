// The Backend in a web page: the cells drawn into a 320x240 canvas (only
// rectangles round the changed cells, once a pause), the page's keyboard and
// focus events turned into keys and held keys, pauses that sleep in the
// browser's event loop (the program is suspended and resumed by Asyncify,
// so nothing spins), and the bell as a Web Audio tone.
#include "screen/backend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "screen/bell_tone.h"
#include "screen/browser/browser_screen.h"
#include "screen/browser/gamepad.h"
#include "screen/browser/keys.h"
#include "screen/browser/storage.h"
#include "screen/deadline_wait.h"
#include "screen/letterbox.h"
#include "screen/picture_cache.h"
#include "screen/pixels.h"
#include "screen/presented_version.h"
#include "screen/services_host.h"

namespace {

// The page's side, in page.js.
extern "C" {
void zarno_put_rows(const std::uint8_t* rgba, int x, int y, int width, int height);
void zarno_place_canvas(int left, int top, int width, int height);
void zarno_toggle_full_screen();
void zarno_ring_bell(int hz, double seconds, double level, double most_queued_seconds);
void zarno_end_page();
void zarno_sleep_until_key(int milliseconds);
void zarno_wake_key_wait();
double zarno_page_clock_ms();
void zarno_show_pointer(bool shown);
void zarno_picture_area(int* left_top_width_height);
void zarno_watch_page_hide();
void zarno_program_build(const char* build_id);
void zarno_between_games(bool between);
}
// Its side of the touch controls and the gamepads (controls.js).
extern "C" void zarno_offer_controls(char* code, char* key, int size);
extern "C" void zarno_watch_gamepads();

// A saved file is stored at the first pause this long after it changed, and
// when the page is hidden or left.
constexpr double write_through_interval = 0.25;

// A wait for a key wakes this often even when none comes.
constexpr int idle_poll_ms = 1000;

constexpr PixelTable rgba_of = pixel_table(rgba_bytes);

class BrowserBackend final : public Backend {
public:
    // The page's services serve the game from the start, so that the clock
    // that seeds the random numbers before the display opens is the page's.
    void host() { host_services(services_, *this); }
    void open();

    // The page's clock: each visit starts from another origin, as a
    // desktop's clock never starts near zero either.
    double now() override { return zarno_page_clock_ms() / 1000; }
    // The page shows the canvas only once the program yields, at a pause:
    // a present before it would never be seen, and the events came in
    // while the program slept.
    void poll() override {}
    void wait_until(double deadline) override;
    void wait_for_key(double deadline) override;
    void bell() override { zarno_ring_bell(bell_tone_hz, bell_tone_ms / 1000.0, bell_level, bell_most_queued_seconds); }
    void hide_pointer() override { zarno_show_pointer(false); }
    void close() override {
        zarno_show_pointer(true);
        zarno_end_page();
    }

    void place();
    bool key_down(const EmscriptenKeyboardEvent& event);
    void key_up(const EmscriptenKeyboardEvent& event);
    void control_down(const char* code, const char* key);
    void control_up(const char* code) { services_.held.release(browser_key_up(code)); }
    void gamepad_look(int pad, const GamepadLook& look) { take(gamepads_.look(pad, look)); }
    void gamepad_gone(int pad) { take(gamepads_.gone(pad)); }
    void forget_held() { services_.held.clear(); }
    void toggle_full_screen() { zarno_toggle_full_screen(); }

private:
    void take(const KeyChanges& changes);
    void present_if_changed();
    void put_band(const ChangedBand& band);

    Services services_;
    BrowserGamepads gamepads_;
    PictureCache shown_;
    std::vector<std::uint32_t> rgba_ = std::vector<std::uint32_t>(std::size_t{picture_width} * picture_height);
    PresentedVersion presented_;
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
    if (!presented_.changed(services_.grid)) return;
    presented_.presented(services_.grid);
    for (const ChangedBand& band : changed_bands(shown_.update(services_.grid))) put_band(band);
}

void BrowserBackend::put_band(const ChangedBand& band) {
    const std::size_t begin = static_cast<std::size_t>(band.first - 1) * 8 * picture_width;
    const std::size_t end = static_cast<std::size_t>(band.last) * 8 * picture_width;
    const Picture& indices = shown_.indices();
    for (std::size_t i = begin; i < end; ++i) rgba_[i] = rgba_of[indices[i]];
    zarno_put_rows(reinterpret_cast<const std::uint8_t*>(rgba_.data()), (band.left - 1) * 8, (band.first - 1) * 8,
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
    wait_for_deadline(
        deadline, [this] { return now(); }, [](double end) { return end; },
        [](int milliseconds) { emscripten_sleep(static_cast<unsigned>(milliseconds)); },
        [this] { present_if_changed(); });
    kept_files().catch_up();  // a best another tab stored meanwhile, for the game's next save to read
}

// A screen waiting for a key has nothing to do until one comes, and in a
// browser every wake-up costs the page's process more than the game's whole
// work: after the pause, sleep until a key arrives (or a second passes).
void BrowserBackend::wait_for_key(double deadline) {
    wait_until(deadline);
    kept_files().write_through();  // a game that just ended saved its best
    while (services_.keys.empty()) {
        zarno_sleep_until_key(idle_poll_ms);
        present_if_changed();
        kept_files().write_through();  // again, should the storage have refused it for want of room
    }
    kept_files().catch_up();
}

// The picture goes where the page leaves room for it: all of it, or what
// the touch controls leave.
void BrowserBackend::place() {
    std::array<int, 4> area{};  // left, top, width, height in device pixels
    zarno_picture_area(area.data());
    const Letterbox box = letterbox(area[2], area[3]);
    zarno_place_canvas(area[0] + box.left, area[1] + box.top, box.width, box.height);
}

void BrowserBackend::take(const KeyChanges& changes) {
    changes.apply(services_, now());
    if (!changes.keys.empty()) zarno_wake_key_wait();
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
    kept_files().catch_up();  // another tab's best, for the program's save to read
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

void BrowserBackend::open() {
    zarno_offer_controls(control_code.data(), control_key.data(), static_cast<int>(control_code.size()));
    zarno_watch_page_hide();
    zarno_watch_gamepads();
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

// The page is left (pagehide: a reload, a closed tab, another page in its place).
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

// A look at the gamepad numbered pad (controls.js reads them every 25 ms
// while any is connected): its standard mapping's buttons as bits, its left
// stick's axes from -1 to 1.
extern "C" EMSCRIPTEN_KEEPALIVE void zarno_gamepad(int pad, unsigned buttons, double x, double y) {
    if (page) page->gamepad_look(pad, {buttons, x, y});
}
extern "C" EMSCRIPTEN_KEEPALIVE void zarno_gamepad_gone(int pad) {
    if (page) page->gamepad_gone(pad);
}

void tell_page_build(const char* build_id) { zarno_program_build(build_id); }
void tell_page_between_games(bool between) { zarno_between_games(between); }

void use_browser_screen(void (*on_leaving)(), long long (*rank)(const std::string& contents)) {
    // emscripten's C library starts with a umask that lets nobody read a new
    // file (0777); the page's files get the usual one of a desktop.
    umask(022);
    keep_on_leaving = on_leaving;
    kept_files().rank_by(rank);
    kept_files().restore();
    page = std::make_unique<BrowserBackend>();
    page->host();
    set_screen_opener(open_page);
}
