// The Backend over SDL2: waits on SDL events (on X, on the X connection
// itself), turns them into keys and held keys, presents the picture when
// the cells changed, at most once per display refresh, rings the bell.
// Everything runs on the game's thread; the picture is presented from
// inside sleep_ms, read_key and key_held whenever the cells changed (or the
// window was exposed or resized).
// A test or a benchmark may watch it through observe_sdl_backend
// (backend_observer.h).
#pragma once

#include <SDL.h>

#include <limits>
#include <optional>

#include "screen/backend.h"
#include "screen/display_wait.h"
#include "screen/presented_version.h"
#include "screen/sdl/audio.h"
#include "screen/sdl/controller.h"
#include "screen/sdl/driver.h"
#include "screen/sdl/video.h"
#include "screen/sdl/x11_wait.h"

class SdlBackend final : public Backend, private DisplayLink {
public:
    bool open(bool full_screen);
    double now() override { return steady_seconds(); }
    void poll() override { wait_.poll(); }
    void wait_until(double deadline) override;
    void wait_for_key(double deadline) override;
    void bell() override { bell_.ring(); }
    void hide_pointer() override { video_.hide_pointer(); }
    void close() override;

private:
    void handle(const SDL_Event& event);
    // What the wait (display_wait.h) works on.
    bool has_connection() const override { return x11_.has_value(); }
    bool wait(int milliseconds) override { return x11_->wait(milliseconds); }
    void pump() override { SDL_PumpEvents(); }
    // Sleeps through SDL, or until an event comes; where SDL's own wait
    // would look for events every millisecond, sleeps instead for up to
    // the milliseconds (for a key: key_look_ms, or on a driver without
    // input, quiet_look_ms) and pumps then.
    void sleep_in_library(int milliseconds, bool until_key) override;
    void take() override;
    bool key_waiting() override { return !services_.keys.empty(); }
    double picture_due() override;
    // Controllers' events do not come through the X connection but are read
    // by SDL when it is pumped, so with a controller open SDL is pumped
    // every 25 ms; with none every second, to notice one plugged in.
    double longest_sleep_without_pump() override;
    double window_check_due() override;
    void drain();
    bool changed() const { return redraw_ || presented_.changed(services_.grid); }
    double next_present() const { return last_present_end_ + video_.refresh_interval(); }
    void present_if_due();
    void present();
    void open_controllers();

    Services services_;
    SdlVideo video_;
    SdlBell bell_;
    SdlControllers controllers_;
    bool controllers_up_ = false;
    std::optional<X11Connection> x11_;
    DriverInput input_ = DriverInput::none;  // how the video driver's input reaches SDL
    bool sdl_up_ = false;
    bool redraw_ = true;
    DisplayWait wait_{*this};
    PresentedVersion presented_{true};  // the first picture waits for redraw_
    double last_present_end_ = -std::numeric_limits<double>::infinity();
    bool presented_once_ = false;
};
