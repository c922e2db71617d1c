#include "screen/display_wait.h"

#include <algorithm>
#include <cmath>

#include "screen/deadline_wait.h"

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
// Asking costs several system calls, so news younger than a millisecond is
// news enough.
constexpr double look_interval = 0.001;
// SDL settles a change of the input focus 200 ms after the server reported
// it, and only when it is pumped: it is pumped once more this long after a
// pump that may have brought one, even when the server has sent nothing.
constexpr double focus_settle_time = 0.25;

// Whole milliseconds from now to the time, rounded up (so a wake is never
// early), 0 when it has passed, -1 (no time-out) at infinity.
int milliseconds_to(double now, double time) {
    if (time == infinity) return -1;
    if (time <= now) return 0;
    return static_cast<int>(std::ceil((time - now) * 1000));
}

// The shorter of two sleeps, -1 meaning none at all.
int shorter(int a, int b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

}  // namespace

double DisplayWait::forced_pump_at() {
    double at = link_.window_check_due();
    const double longest = link_.longest_sleep_without_pump();
    if (longest < infinity) at = std::min(at, last_pump_ + longest);
    if (owed_ == Owed::settle) at = std::min(at, settle_at_);
    return at;
}

// A pump may bring a change of focus, which SDL settles at the next pump
// after it: one is owed then, unless this pump came for the settle alone.
// Without a connection nothing is settled that way.
void DisplayWait::pump(bool forced) {
    const bool settling = forced && owed_ == Owed::settle && link_.now() >= settle_at_;
    link_.pump();
    last_pump_ = link_.now();
    if (settling || !link_.has_connection()) {
        owed_ = Owed::nothing;
    } else {
        owed_ = Owed::settle;
        settle_at_ = last_pump_ + focus_settle_time;
    }
}

void DisplayWait::library_pumped() {
    last_pump_ = link_.now();
    owed_ = Owed::nothing;
}

// The display is asked for news once after each pause: the game reads its
// keys at the start of a frame and empties the buffer at its end, and a key
// that comes in between belongs to the next frame, not to the emptying.
// Events already in SDL's queue are always taken.
void DisplayWait::poll() {
    if (!asked_) {
        asked_ = true;
        const double t = link_.now();
        if (!link_.has_connection()) {
            if (t - last_pump_ >= look_interval) pump(false);
        } else if (owed_ == Owed::pump) {
            pump(false);
        } else if (t >= forced_pump_at()) {
            pump(true);
        } else if (t - last_look_ >= look_interval) {
            last_look_ = t;
            if (link_.wait(0)) pump(false);
        }
    }
    link_.take();
}

// Sleeps on the connection for up to the milliseconds (-1: no time-out),
// less when a pump cannot wait that long; true when SDL was pumped.
bool DisplayWait::sleep_on_connection(int most_milliseconds) {
    if (owed_ == Owed::pump) {
        pump(false);
        return true;
    }
    const double forced = forced_pump_at();
    const bool news = link_.wait(shorter(most_milliseconds, milliseconds_to(link_.now(), forced)));
    last_look_ = link_.now();
    if (news) {
        pump(false);
        return true;
    }
    if (last_look_ >= forced) {
        pump(true);
        return true;
    }
    return false;
}

void DisplayWait::wait_until(double deadline) {
    link_.take();
    wait_for_deadline(
        deadline, [this] { return link_.now(); },
        // A change that came too soon after the last present is shown once
        // the display has refreshed.
        [this](double end) { return std::min(end, link_.picture_due()); },
        [this](int milliseconds) {
            // A pause needs no news before it ends: the next frame asks.
            if (link_.has_connection()) {
                sleep_on_connection(milliseconds);
            } else {
                link_.sleep_in_library(milliseconds, false);
                library_pumped();
            }
        },
        [this] { link_.take(); });
    asked_ = false;
}

// Until a key comes the screen has nothing to do: sleep until the display
// sends something, waking only to present a picture that waits for the
// display's refresh, or for a pump that cannot wait.
void DisplayWait::wait_for_key(double deadline) {
    wait_until(deadline);
    while (!link_.key_waiting()) {
        sleep_for_news();
        link_.take();
    }
    asked_ = false;
}

void DisplayWait::sleep_for_news() {
    const int picture = milliseconds_to(link_.now(), link_.picture_due());
    if (link_.has_connection()) {
        sleep_on_connection(picture);
        return;
    }
    link_.sleep_in_library(shorter(picture, milliseconds_to(link_.now(), forced_pump_at())), true);
    library_pumped();
    if (link_.now() >= forced_pump_at()) pump(true);
}
