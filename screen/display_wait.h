// How a desktop backend waits: when it sleeps on the display's connection,
// when it pumps the window system's events into its event library's queue
// (SDL's), and when it hands what came to the game. Plain C++: the backend
// is the DisplayLink below, a test a scripted display.
//
// On X, events reach the game through three queues. The server sends them
// on the connection's socket; Xlib reads them from there into its own queue,
// when pumped or while it waits for a reply to some other request (a present
// does that); a pump moves them on into SDL's queue, from which the game
// takes them. A sleep on the socket notices only the first: so nothing is
// slept on while Xlib's queue may hold something, and SDL is pumped only
// when the server has sent something or when a pump cannot wait (see
// forced_pump_at).
#pragma once

#include <limits>

class DisplayLink {
public:
    virtual ~DisplayLink() = default;
    virtual double now() = 0;
    // Whether there is a connection to sleep on (X). Elsewhere the event
    // library sleeps itself (sleep_in_library).
    virtual bool has_connection() const = 0;
    // Sleeps on the connection up to the milliseconds (-1: no time-out, 0:
    // only looks) until the server sends something; true when it has, or
    // when events wait in the client library's own queue (Xlib's) already.
    virtual bool wait(int milliseconds) = 0;
    // The window system's events into the library's queue (SDL_PumpEvents).
    virtual void pump() = 0;
    // Without a connection: the library's own sleep of up to the
    // milliseconds (-1: no time-out) or until an event comes, which pumps;
    // until_key when nothing but a key ends it.
    virtual void sleep_in_library(int milliseconds, bool until_key) = 0;
    // The events in the library's queue handed to the game, and the picture
    // presented if one is due (which calls DisplayWait::output_changed).
    virtual void take() = 0;
    // Whether a key waits for the game.
    virtual bool key_waiting() = 0;
    // When a picture waiting for the display's refresh is due; infinity
    // when none waits.
    virtual double picture_due() = 0;
    // The longest sleep without a pump: the library reads controllers only
    // when pumped. Infinity: any sleep.
    virtual double longest_sleep_without_pump() = 0;
    // When the window's place is next checked (infinity: not at all); the
    // library is pumped then, as the check moves the window.
    virtual double window_check_due() = 0;
};

class DisplayWait {
public:
    explicit DisplayWait(DisplayLink& link) : link_(link) {}

    // The backend's calls. poll: news taken, at most one look at the
    // display between two pauses. wait_until: a pause that ends at the
    // deadline. wait_for_key: a pause that goes on sleeping past the
    // deadline until a key waits.
    void poll();
    void wait_until(double deadline);
    void wait_for_key(double deadline);

    // A present or a change of the window: SDL's own calls may have read
    // events into Xlib's queue, which no sleep on the socket notices.
    void output_changed() { owed_ = Owed::pump; }

private:
    // What SDL's view of the display is owed, the machine's one state.
    enum class Owed {
        pump,    // a pump before any sleep (Xlib's queue may hold events)
        settle,  // one more pump at settle_at: SDL settles a focus change only when pumped
        nothing  // SDL holds all the server sent
    };
    // When SDL must be pumped even though the server has sent nothing:
    // SDL's focus handling awaits a pump, controllers are read only when it
    // is pumped, and a change of the window is checked once it has been
    // quiet. Infinity: not until the server sends something.
    double forced_pump_at();
    // The transitions: a pump (forced: not prompted by news, only by
    // forced_pump_at), the library's own sleep (it pumps), a sleep on the
    // connection.
    void pump(bool forced);
    void library_pumped();
    bool sleep_on_connection(int most_milliseconds);
    void sleep_for_news();

    DisplayLink& link_;
    Owed owed_ = Owed::pump;  // the library's start-up calls may have left events queued
    double settle_at_ = std::numeric_limits<double>::infinity();
    bool asked_ = false;  // the display was asked for news since the last pause
    double last_pump_ = -std::numeric_limits<double>::infinity();
    double last_look_ = -std::numeric_limits<double>::infinity();  // at the connection
};
