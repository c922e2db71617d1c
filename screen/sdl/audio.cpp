/*
 * Synthesizes a square wave and queues it on an SDL device that ring() opens on first use and
 * close() releases.
 */
#include "screen/sdl/audio.h"

#include <cstdint>
#include <vector>

#include "screen/bell_tone.h"

namespace {
constexpr auto level = static_cast<std::int16_t>(bell_level * 32768);
}  // namespace

bool SdlBell::try_open() {
    if (tried_) return device_ != 0;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    // With no changes allowed, SDL converts for the hardware, so rate_ and 16-bit mono hold for
    // queued samples.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        // Undone here because close() quits the subsystem only when a device is open.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlBell::ring() {
    if (!try_open()) return;
    const int samples = rate_ * bell_tone_ms / 1000;
    // Drops this bell while too much sound is queued, so bursts cannot pile up.
    if (SDL_GetQueuedAudioSize(device_) > bell_most_queued_seconds * rate_ * sizeof(std::int16_t)) return;
    std::vector<std::int16_t> tone(static_cast<std::size_t>(samples));
    const int half_period = rate_ / bell_tone_hz / 2;
    for (int i = 0; i < samples; ++i) tone[static_cast<std::size_t>(i)] = (i / half_period) % 2 ? -level : level;
    SDL_QueueAudio(device_, tone.data(), static_cast<Uint32>(tone.size() * sizeof(std::int16_t)));
}

void SdlBell::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    device_ = 0;
    // Lets a later ring() try again, even after a failed open.
    tried_ = false;
}
