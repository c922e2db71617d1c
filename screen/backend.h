// What a platform supplies under the character screen: time, waiting on its
// events, presenting the picture and the bell. The backends are the SDL
// window, the web page and the headless test screen; each shares the grid,
// the keyboard buffer and the held keys kept in Services.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

#include "screen/char_grid.h"
#include "screen/key_buffer.h"

class Backend {
public:
    virtual ~Backend() = default;
    // Monotonic seconds.
    virtual double now() = 0;
    // Handles events (filling keys and held keys) without waiting, and
    // presents the picture if the cells changed.
    virtual void poll() = 0;
    // Handles events until the clock reaches the deadline, without busy
    // waiting, presenting the picture when the cells change.
    virtual void wait_until(double deadline) = 0;
    // Waits as wait_until, then on for as long as no key waits in the
    // keyboard buffer, until one arrives (a close request brings one), still
    // presenting the picture when it needs it. A backend without such a
    // sleep just waits until the deadline.
    virtual void wait_for_key(double deadline) { wait_until(deadline); }
    virtual void bell() = 0;
    virtual void hide_pointer() {}
    virtual void close() = 0;
};

// Where random_unit draws from; tests inject their own numbers.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seed(int seed) = 0;
    virtual double next() = 0;
};

class StandardRandom : public RandomSource {
public:
    void seed(int seed) override { engine_.seed(static_cast<std::mt19937::result_type>(seed)); }
    double next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

private:
    std::mt19937 engine_{0};
};

struct Services {
    CharGrid grid;
    KeyBuffer keys;
    HeldKeys held;
    Backend* backend = nullptr;
    // For key_wait_ms: keys read_key has returned, and what the grid and the
    // keys read were when the last pause ended.
    std::uint64_t keys_read = 0;
    struct {
        bool set = false;
        std::uint64_t grid_version = 0;
        std::uint64_t keys_read = 0;
    } after_last_pause;
    std::unique_ptr<RandomSource> random = std::make_unique<StandardRandom>();
};

// Opens a platform display and installs its services; open_screen calls it.
// Without one (in tests) open_screen only resets the installed grid.
using ScreenOpener = void (*)(bool full_screen);
void set_screen_opener(ScreenOpener opener);

// Seconds on the monotonic system clock; the real backends keep time by it.
double steady_seconds();

// The services the screen calls work on; installed by a backend.
Services& services();
void install_services(Services* s);
