#include "tests/support/sdl_screen_probe.h"

#include "screen/sdl/backend.h"  // and through it SDL, for the bell's device
#include "screen/sdl/backend_observer.h"

namespace {

// The SDL display installed by open_screen, if that is what is installed.
SdlBackend* display() { return dynamic_cast<SdlBackend*>(services().backend); }

// Watches every SDL display from before main: what the last one opened has
// presented, and its parts.
class Probe final : public SdlBackendObserver {
public:
    Probe() { observe_sdl_backend(this); }
    void opened(const SdlBackendParts& opened_parts) override {
        parts = opened_parts;
        presents = 0;
        last_present_end = 0;
    }
    void presented(double, double end) override {
        ++presents;
        last_present_end = end;
    }
    void waiting(double, double) override {}

    SdlBackendParts parts;
    std::uint64_t presents = 0;
    double last_present_end = 0;
};

Probe probe;

}  // namespace

void close_sdl_screen() {
    SdlBackend* open = display();
    if (!open) return;
    // display() finds the backend through the services, so the pointer is taken before they are
    // uninstalled.
    install_services(nullptr);
    open->close();
}

SdlScreenStats sdl_screen_stats() {
    if (!display() || !probe.parts.video) return {};
    const SdlBackendParts& open = probe.parts;
    SdlScreenStats s;
    s.presents = probe.presents;
    s.last_present_end = probe.last_present_end;
    if (const SDL_AudioDeviceID bell = open.bell->device(); bell != 0) {
        s.bell_device = true;
        s.bell_queued_bytes = SDL_GetQueuedAudioSize(bell);
    }
    s.controllers = open.controllers->open_count();
    s.longest_sleep_without_pump = open.longest_sleep_without_pump();
    if (open.video->is_open()) {
        s.full_screen = open.video->full_screen();
        s.refresh_interval = open.video->refresh_interval();
    }
    return s;
}

SDL_Window* sdl_screen_window() { return display() && probe.parts.video ? probe.parts.video->window() : nullptr; }
