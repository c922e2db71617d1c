// What the SDL backend shows of itself to whoever watches it: the tests'
// probe (tests/support/sdl_screen_probe.*) counts and times its presents and
// reads its parts; the platform benchmark's trace build (bench/platform)
// writes a line for every present and every pause. The shipped programs
// install no observer, and the backend then costs one pointer test per
// present and per pause.
#pragma once

#include <functional>

class SdlBell;
class SdlControllers;
class SdlVideo;

// The backend's parts, alive until the next display opens.
struct SdlBackendParts {
    const SdlVideo* video = nullptr;
    const SdlBell* bell = nullptr;
    const SdlControllers* controllers = nullptr;
    // The longest the backend sleeps without pumping SDL for the
    // controllers' sake (infinity while they are not looked for).
    std::function<double()> longest_sleep_without_pump;
};

class SdlBackendObserver {
public:
    // The window is open; nothing has been presented in it yet.
    virtual void opened(const SdlBackendParts& parts) = 0;
    // One whole present, from start to end in steady_seconds(): drawing the
    // changed cells and putting them into the window.
    virtual void presented(double start, double end) = 0;
    // At the start of every pause, which lasts until deadline.
    virtual void waiting(double now, double deadline) = 0;

protected:
    ~SdlBackendObserver() = default;
};

// Watches every SDL backend from now on; null: none.
void observe_sdl_backend(SdlBackendObserver* observer);
