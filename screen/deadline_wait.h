// How a real backend waits for a deadline: it sleeps in whole milliseconds
// on its event source (the window's events, the browser's event loop), and
// between sleeps handles what came. A pause that nothing interrupts is one
// wake-up, rounded to the nearest millisecond, so pauses are on time on
// average; a backend that has to wake earlier (a picture waiting for the
// display's refresh) says when.
#pragma once

#include <algorithm>
#include <cmath>

// The milliseconds from now to wake, rounded to the nearest, at least 1.
inline int milliseconds_until(double now, double wake) {
    return std::max(1, static_cast<int>(std::lround((wake - now) * 1000)));
}

// Whether the deadline is reached: within half a millisecond of it, which a
// sleep of whole milliseconds cannot get nearer.
inline bool deadline_reached(double now, double deadline) { return now >= deadline - 0.0005; }

// Until now() reaches the deadline: sleep(milliseconds) towards
// wake(deadline), the latest moment to wake up (at most the deadline), and
// after each sleep handled(), which takes what came in and presents.
template <class Now, class Wake, class Sleep, class Handled>
void wait_for_deadline(double deadline, Now now, Wake wake, Sleep sleep, Handled handled) {
    for (;;) {
        const double t = now();
        if (deadline_reached(t, deadline)) return;
        sleep(milliseconds_until(t, std::min(deadline, wake(deadline))));
        handled();
    }
}
