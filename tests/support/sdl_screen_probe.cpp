#include "tests/support/sdl_screen_probe.h"

#include "screen/sdl/backend.h"  // and through it SDL, for the bell's device

namespace {

// The SDL display installed by open_screen, if that is what is installed.
SdlBackend* display() { return dynamic_cast<SdlBackend*>(services().backend); }

}  // namespace

void close_sdl_screen() {
    SdlBackend* open = display();
    if (!open) return;
    install_services(nullptr);
    open->close();
}

SdlScreenStats sdl_screen_stats() {
    const SdlBackend* open = display();
    if (!open) return {};
    SdlScreenStats s;
    s.presents = open->presents();
    s.present_seconds = open->present_seconds();
    s.last_present_end = open->last_present_end();
    if (const SDL_AudioDeviceID bell = open->bell_sound().device(); bell != 0) {
        s.bell_device = true;
        s.bell_queued_bytes = SDL_GetQueuedAudioSize(bell);
    }
    s.controllers = open->controllers().open_count();
    s.longest_sleep_without_pump = open->longest_sleep_without_pump();
    if (open->video().is_open()) {
        s.full_screen = open->video().full_screen();
        s.refresh_interval = open->video().refresh_interval();
    }
    return s;
}

SDL_Window* sdl_screen_window() {
    const SdlBackend* open = display();
    return open ? open->window() : nullptr;
}
