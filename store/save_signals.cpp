#include "store/save_signals.h"

#include <pthread.h>

#include <initializer_list>

namespace {

void ignore_file_size_signal(struct sigaction* old) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, old);
}

}  // namespace

SaveSignalsHeld::SaveSignalsHeld() {
    sigset_t held;
    sigfillset(&held);
    // Faults of the program itself are never held back: they would end it all the same, only less clearly.
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) sigdelset(&held, fault);
    pthread_sigmask(SIG_BLOCK, &held, &old_mask_);
    ignore_file_size_signal(&old_size_action_);
}

SaveSignalsHeld::~SaveSignalsHeld() {
    // A SIGXFSZ from the save's own writes is still pending, being blocked; setting it to be ignored once more
    // throws it away, so the old action, restored next, never sees it.
    ignore_file_size_signal(nullptr);
    sigaction(SIGXFSZ, &old_size_action_, nullptr);
    pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
}
