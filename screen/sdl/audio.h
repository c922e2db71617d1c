// The bell of code 7 (screen/bell_tone.h) queued on SDL audio, so the game
// goes on while it sounds. The audio device is opened at the first
// bell, not at start-up; without one the bell is silent.
#pragma once

#include <SDL.h>

class SdlBell {
public:
    ~SdlBell() { close(); }
    void ring();
    void close();
    // The audio device the bells go to, opened at the first; 0 when none is.
    SDL_AudioDeviceID device() const { return device_; }

private:
    bool try_open();
    SDL_AudioDeviceID device_ = 0;
    bool tried_ = false;
    int rate_ = 48000;
};
