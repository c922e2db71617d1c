#pragma once
#include <signal.h>

// Holds back the signals that could cut a save of hiscore.txt short, for as long as it lives.
//
// - Every signal that may be blocked waits (TERM, INT, HUP and the rest; a fault in the game's own code is not
//   held back): the save is finished or undone first, then the old mask comes back and a signal that arrived
//   meanwhile takes its course, ending the game if that is what it does.
// - SIGXFSZ is ignored: a write past the file-size limit (ulimit -f) then fails like any other failed write
//   instead of killing the game, and the game carries on with the best score it holds.
class SaveSignalsHeld {
public:
    SaveSignalsHeld();
    ~SaveSignalsHeld();
    SaveSignalsHeld(const SaveSignalsHeld&) = delete;
    SaveSignalsHeld& operator=(const SaveSignalsHeld&) = delete;

private:
    sigset_t old_mask_{};
    struct sigaction old_size_action_ {};
};
