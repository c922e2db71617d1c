#include "screen/sdl/backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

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

constexpr double controller_pump_interval = 0.025;
constexpr double hot_plug_pump_interval = 1.0;
// How often a key wait looks for news where SDL cannot sleep until the
// display sends some but reads the input devices when pumped (see
// DriverInput): 10 looks a second (a look costs some 70 us there), a key
// seen within 100 ms.
constexpr int key_look_ms = 100;
// Where the driver has no input of its own, a key can come only from a
// controller (pumped for as controllers need: DisplayWait::forced_pump_at) or
// from another thread's SDL_PushEvent: one look a second.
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

double SdlBackend::longest_sleep_without_pump() {
    if (controllers_.open_count() > 0) return controller_pump_interval;
    return controllers_up_ ? hot_plug_pump_interval : std::numeric_limits<double>::infinity();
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
        wait_.output_changed();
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
        wait_.output_changed();
    }
}

void SdlBackend::sleep_in_library(int milliseconds, bool until_key) {
    // SDL's wait also looks every millisecond while a joystick is there.
    const bool joysticks = SDL_WasInit(SDL_INIT_JOYSTICK) != 0 && SDL_NumJoysticks() > 0;
    if (input_ == DriverInput::waits && !joysticks) {
        SDL_Event event;
        const bool got = milliseconds < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, milliseconds);
        if (got) handle(event);
        return;
    }
    int look_ms = until_key ? key_look_ms : milliseconds;
    if (input_ == DriverInput::none) look_ms = std::max(look_ms, quiet_look_ms);
    SDL_Delay(static_cast<Uint32>(milliseconds < 0 ? look_ms : std::min(milliseconds, look_ms)));
    SDL_PumpEvents();
}

void SdlBackend::present() {
    if (!video_.is_open()) return;
    const double start = steady_seconds();
    presented_.presented(services_.grid);
    const bool whole = redraw_;
    redraw_ = false;
    video_.present(services_.grid, whole);
    last_present_end_ = steady_seconds();
    wait_.output_changed();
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

void SdlBackend::take() {
    drain();
    present_if_due();
}

double SdlBackend::picture_due() {
    return changed() && video_.is_open() ? next_present() : std::numeric_limits<double>::infinity();
}

double SdlBackend::window_check_due() {
    return video_.is_open() ? video_.settle_due() : std::numeric_limits<double>::infinity();
}

void SdlBackend::wait_until(double deadline) {
    if (observer) observer->waiting(now(), deadline);
    wait_.wait_until(deadline);
}

void SdlBackend::wait_for_key(double deadline) {
    if (observer) observer->waiting(now(), deadline);
    wait_.wait_for_key(deadline);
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
