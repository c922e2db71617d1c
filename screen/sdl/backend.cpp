#include "screen/sdl/backend.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "screen/deadline_wait.h"
#include "screen/program_name.h"
#include "screen/sdl/backend_observer.h"
#include "screen/sdl/controller_settings.h"
#include "screen/sdl/display_start.h"
#include "screen/sdl/driver.h"
#include "screen/sdl/input.h"
#include "screen/sdl/sdl_screen.h"
#include "screen/sdl/x11_errors.h"
#include "screen/services_host.h"

namespace {

constexpr double pump_interval = 0.001;
// SDL settles a change of the input focus 200 ms after the server reported
// it, and only when it is pumped: it is pumped once more this long after a
// pump that may have brought one, even when the server has sent nothing.
constexpr double focus_settle_time = 0.25;
constexpr double controller_pump_interval = 0.025;
constexpr double hot_plug_pump_interval = 1.0;
// How often a key wait looks for news where SDL cannot sleep until the
// display sends some but reads the input devices when pumped (see
// DriverInput): 10 looks a second (a look costs some 70 us there), a key
// seen within 100 ms.
constexpr int key_look_ms = 100;
// Where the driver has no input of its own, a key can come only from a
// controller (pumped for as controllers need, see forced_pump_at) or from
// another thread's SDL_PushEvent: one look a second.
constexpr int quiet_look_ms = 1000;

SdlBackendObserver* observer = nullptr;

}  // namespace

void observe_sdl_backend(SdlBackendObserver* watcher) { observer = watcher; }

bool SdlBackend::open(bool full_screen) {
    // The game handles the close button itself, and Ctrl+C in a terminal
    // should still end it the usual way.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The game's main is its own, not SDL's (which SDL wants on Windows to
    // set the program up before SDL starts); nothing is left for it to do.
    SDL_SetMainReady();
    if (SDL_Init(0) != 0) return false;
    sdl_up_ = true;
    if (!start_sdl_video()) return false;
    // A game nobody can see must not go on running.
    if (!driver_shows_screen(SDL_GetCurrentVideoDriver(), SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
        SDL_SetError("%s", no_screen_reason(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")).c_str());
        return false;
    }
    if (!video_.open(full_screen, program_name())) return false;
    x11_ = X11Connection::of(video_.window());
    watch_x11_window(video_.window(), program_name());
    input_ = driver_input(SDL_GetCurrentVideoDriver());
    if (observer) {
        observer->opened({&video_, &bell_, &controllers_, [this] { return longest_sleep_without_pump(); }});
    }
    SDL_StartTextInput();
    host_services(services_, *this);
    // The first picture is the game's own, presented once the game has
    // drawn it: the window shows nothing before, and the X server, which at
    // full screen has millions of pixels to fill for a picture, fills them
    // once.
    video_.start_placement(now());
    return true;
}

// After the first picture: it need not wait for the controllers. Controllers
// already plugged in arrive as events, as later ones do.
void SdlBackend::open_controllers() {
    guard_controller_settings(program_name().c_str());
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        controllers_up_ = true;
    } else {
        std::fprintf(stderr, "%s: no game controllers: %s\n", program_name().c_str(), SDL_GetError());
    }
}

double SdlBackend::longest_sleep_without_pump() const {
    if (controllers_.open_count() > 0) return controller_pump_interval;
    return controllers_up_ ? hot_plug_pump_interval : std::numeric_limits<double>::infinity();
}

double SdlBackend::forced_pump_at() const {
    const double window = video_.is_open() ? video_.settle_due() : std::numeric_limits<double>::infinity();
    return std::min({settle_pump_, last_pump_ + longest_sleep_without_pump(), window});
}

void SdlBackend::close() {
    bell_.close();
    controllers_.close();
    stop_watching_x11_window();
    video_.close();
    if (sdl_up_) SDL_Quit();
    sdl_up_ = false;
}

void SdlBackend::handle(const SDL_Event& event) {
    const InputAction action = translate_event(event);
    action.apply(services_, now());
    if (action.clear_held) controllers_.forget_held();
    controllers_.handle(event).apply(services_, now());
    if (action.toggle_full_screen && video_.is_open()) {
        video_.toggle_full_screen(now());
        redraw_ = true;
        pump_due_ = true;
    }
    if (action.redraw) redraw_ = true;
    if (event.type == SDL_WINDOWEVENT && video_.is_open()) video_.window_event(event.window, now());
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED && video_.is_open()) {
        video_.update_refresh_interval();
    }
}

void SdlBackend::drain() {
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
    // A window left elsewhere than wanted is put right; the output changed.
    if (video_.is_open() && video_.settle(now())) {
        redraw_ = true;
        pump_due_ = true;
    }
}

// settling: the pump SDL's focus handling awaited, after which none is due.
// That handling is X's: elsewhere no pump is awaited.
void SdlBackend::pump_now(bool settling) {
    SDL_PumpEvents();
    last_pump_ = now();
    pump_due_ = false;
    settle_pump_ = settling || !x11_ ? std::numeric_limits<double>::infinity() : last_pump_ + focus_settle_time;
}

void SdlBackend::sdl_sleep(int milliseconds, int look_ms) {
    // SDL's wait also looks every millisecond while a joystick is there.
    const bool joysticks = SDL_WasInit(SDL_INIT_JOYSTICK) != 0 && SDL_NumJoysticks() > 0;
    if (input_ == DriverInput::waits && !joysticks) {
        SDL_Event event;
        const bool got = milliseconds < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, milliseconds);
        last_pump_ = now();
        if (got) handle(event);
        return;
    }
    if (input_ == DriverInput::none) look_ms = std::max(look_ms, quiet_look_ms);
    SDL_Delay(static_cast<Uint32>(milliseconds < 0 ? look_ms : std::min(milliseconds, look_ms)));
    pump_now();
}

void SdlBackend::pump() {
    // The display is asked for news once after each pause: the game reads
    // its keys at the start of a frame and empties the buffer at its end,
    // and a key that comes in between belongs to the next frame, not to the
    // emptying. Events already in SDL's queue are always taken.
    if (asked_since_pause_) {
        drain();
        return;
    }
    asked_since_pause_ = true;
    // Asking costs several system calls, so news younger than a millisecond
    // is news enough. On X the connection is looked at first, and SDL pumped
    // only when the server has sent something.
    const double t = now();
    if (!x11_) {
        if (t - last_pump_ >= pump_interval) pump_now();
    } else if (pump_due_) {
        pump_now();
    } else if (t >= forced_pump_at()) {
        forced_pump();
    } else if (t - last_look_ >= pump_interval) {
        last_look_ = t;
        if (x11_->wait(0)) pump_now();
    }
    drain();
}

// Sleeps on the X connection; true when SDL was pumped.
bool SdlBackend::x11_wait(int milliseconds) {
    if (pump_due_ || x11_->queued()) {
        pump_now();
        return true;
    }
    const double forced = forced_pump_at();
    const int until_forced = std::isinf(forced) ? milliseconds : static_cast<int>(std::ceil((forced - now()) * 1000));
    const bool news = x11_->wait(std::clamp(until_forced, 0, milliseconds));
    last_look_ = now();
    if (news) {
        pump_now();
        return true;
    }
    if (last_look_ >= forced) {
        forced_pump();
        return true;
    }
    return false;
}

void SdlBackend::present() {
    if (!video_.is_open()) return;
    const double start = steady_seconds();
    presented_.presented(services_.grid);
    const bool whole = redraw_;
    redraw_ = false;
    video_.present(services_.grid, whole);
    last_present_end_ = steady_seconds();
    pump_due_ = true;
    if (observer) observer->presented(start, last_present_end_);
    if (!presented_once_) {
        presented_once_ = true;
        // That picture may go into a window not on the screen yet (it
        // shows once the window manager has put it there, which the expose
        // that follows says): the picture drawn again then does not wait
        // for a refresh after this one.
        last_present_end_ = -std::numeric_limits<double>::infinity();
        open_controllers();
    }
}

void SdlBackend::present_if_due() {
    if (changed() && now() >= next_present()) present();
}

void SdlBackend::poll() {
    pump();
    present_if_due();
}

void SdlBackend::wait_until(double deadline) {
    if (observer) observer->waiting(now(), deadline);
    drain();
    present_if_due();
    wait_for_deadline(
        deadline, [this] { return now(); },
        // A change that came too soon after the last present is shown once
        // the display has refreshed.
        [this](double end) { return changed() && video_.is_open() ? next_present() : end; },
        [this](int milliseconds) {
            // A pause needs no news before it ends: the next frame asks.
            if (x11_) {
                x11_wait(milliseconds);
            } else {
                sdl_sleep(milliseconds, milliseconds);
            }
        },
        [this] {
            drain();
            present_if_due();
        });
    asked_since_pause_ = false;
}

void SdlBackend::wait_for_key(double deadline) {
    wait_until(deadline);
    // Until a key comes the screen has nothing to do: sleep until the
    // display sends something, waking only to present a picture that waits
    // for the display's refresh, or for a pump that cannot wait (see
    // forced_pump_at).
    while (services_.keys.empty()) {
        const double forced = forced_pump_at();
        const double wake = changed() && video_.is_open() ? std::min(next_present(), forced) : forced;
        sleep_for_news(wake);
        drain();
        present_if_due();
    }
    asked_since_pause_ = false;
}

// Sleeps until the display sends an event or the clock reaches wake
// (infinity: no time-out), and pumps SDL then.
void SdlBackend::sleep_for_news(double wake) {
    const double t = now();
    const int milliseconds = std::isinf(wake) ? -1 : std::max(0, static_cast<int>(std::ceil((wake - t) * 1000)));
    if (!x11_) {
        sdl_sleep(milliseconds, key_look_ms);
        if (now() >= forced_pump_at()) forced_pump();
        return;
    }
    const bool news = pump_due_ || x11_->wait(milliseconds);
    last_look_ = now();
    if (news) {
        pump_now();
    } else if (last_look_ >= forced_pump_at()) {
        forced_pump();
    }
}

namespace {

std::unique_ptr<SdlBackend> display;

void open_sdl_display(bool full_screen) {
    // Opened again (a test's fresh display): the last one goes first.
    if (display) {
        if (services().backend == display.get()) install_services(nullptr);
        display->close();
        display.reset();
    }
    display = std::make_unique<SdlBackend>();
    if (!display->open(full_screen)) {
        // Nothing can be played without a display; say why and leave.
        std::fprintf(stderr, "%s: cannot open the display: %s\n", program_name().c_str(), SDL_GetError());
        display->close();
        std::exit(1);
    }
}

}  // namespace

void use_sdl_screen() { set_screen_opener(open_sdl_display); }
