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
    int rung() const { return rung_; }        // bells asked for
    int sounded() const { return sounded_; }  // bells queued on a device

private:
    bool try_open();
    SDL_AudioDeviceID device_ = 0;
    bool tried_ = false;
    int rate_ = 48000;
    int rung_ = 0;
    int sounded_ = 0;
};
