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
#include "screen/presented_version.h"
#include "screen/sdl/audio.h"
#include "screen/sdl/controller.h"
#include "screen/sdl/driver.h"
#include "screen/sdl/video.h"
#include "screen/sdl/x11_wait.h"

class SdlBackend final : public Backend {
public:
    bool open(bool full_screen);
    double now() override { return steady_seconds(); }
    void poll() override;
    void wait_until(double deadline) override;
    void wait_for_key(double deadline) override;
    void bell() override { bell_.ring(); }
    void hide_pointer() override { video_.hide_pointer(); }
    void close() override;

private:
    // The longest the backend may sleep without pumping SDL for the
    // controllers' sake: their events do not come through the X connection
    // but are read by SDL when it is pumped, so with a controller open SDL is
    // pumped every 25 ms; with none every second, to notice one plugged in.
    double longest_sleep_without_pump() const;
    void handle(const SDL_Event& event);
    void pump();
    void pump_now(bool settling = false);
    bool x11_wait(int milliseconds);
    // Sleeps through SDL for up to the milliseconds (-1: no time-out), or
    // until an event comes; where SDL's own wait would look for events
    // every millisecond, sleeps instead for up to look_ms (or, on a driver
    // without input, quiet_look_ms) and pumps then.
    void sdl_sleep(int milliseconds, int look_ms);
    void sleep_for_news(double wake);
    void drain();
    bool changed() const { return redraw_ || presented_.changed(services_.grid); }
    double next_present() const { return last_present_end_ + video_.refresh_interval(); }
    void present_if_due();
    void present();
    void open_controllers();
    // When SDL must be pumped even though the server has sent nothing: SDL's
    // focus handling awaits a pump, controllers are read only when it is
    // pumped, and a change of the window is checked once it has been quiet.
    double forced_pump_at() const;
    // A pump at forced_pump_at(); it settles the focus when that was due.
    void forced_pump() { pump_now(now() >= settle_pump_); }

    Services services_;
    SdlVideo video_;
    SdlBell bell_;
    SdlControllers controllers_;
    bool controllers_up_ = false;
    std::optional<X11Connection> x11_;
    DriverInput input_ = DriverInput::none;  // how the video driver's input reaches SDL
    bool sdl_up_ = false;
    bool pump_due_ = true;  // SDL's own calls may have left events in Xlib's queue
    bool asked_since_pause_ = false;
    bool redraw_ = true;
    double last_pump_ = -std::numeric_limits<double>::infinity();
    double last_look_ = -std::numeric_limits<double>::infinity();   // at the X connection
    double settle_pump_ = std::numeric_limits<double>::infinity();  // a pump SDL's focus handling awaits
    PresentedVersion presented_{true};                              // the first picture waits for redraw_
    double last_present_end_ = -std::numeric_limits<double>::infinity();
    bool presented_once_ = false;
};
