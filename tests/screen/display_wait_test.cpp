// The desktop backend's wait against a scripted display on a fake clock.
// The script says when each event arrives and where: on the connection's
// socket, in Xlib's queue, in SDL's queue, or at a device SDL reads only
// when pumped (a controller). A present waits for the server's reply, and
// what the server sent meanwhile is read in with it: off the socket, but
// held where Xlib's queue length does not count it (XCB's queue) until SDL
// is pumped.
// Every event must reach the game, in order and in time, with no more
// sleeps and pumps than the script allows.
#include "screen/display_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

enum class Place { socket, xlib, sdl, device };

struct Arrival {
    double at;
    Place place;
    std::string name;  // "key..." ends a key wait; "expose" asks for a picture
};

// A wait that goes round without end: far more calls than any script needs.
struct Runaway : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScriptedDisplay final : public DisplayLink {
public:
    explicit ScriptedDisplay(std::vector<Arrival> script) : script_(std::move(script)) {}

    // Settings of the display and the game.
    bool connection = true;
    double longest = infinity;       // longest sleep without a pump (controllers)
    double window_check = infinity;  // when the window's place is checked
    double refresh = 1 / 60.0;
    double pump_cost = 0.0002;     // events may arrive during a pump
    double present_cost = 0.0005;  // and during a present
    DisplayWait* wait_of = nullptr;

    // What happened.
    double t = 0;
    int sleeps = 0, looks = 0, pumps = 0, presents = 0;
    struct Handed {
        std::string name;
        double at;
    };
    std::vector<Handed> handed;
    bool picture_waiting = false;

    double now() override { return t; }
    bool has_connection() const override { return connection; }
    bool wait(int milliseconds) override {
        step();
        arrive();
        if (!xlib_.empty() || !socket_.empty()) return true;
        if (milliseconds == 0) {
            ++looks;
            return false;
        }
        ++sleeps;
        const double next = next_arrival(Place::socket);
        const double end = milliseconds < 0 ? infinity : t + milliseconds / 1000.0;
        if (next == infinity && end == infinity) throw Runaway("a sleep without end, nothing more to come");
        t = std::min(next, end);
        arrive();
        return !socket_.empty();
    }
    void pump() override {
        step();
        ++pumps;
        arrive();
        move_into_sdl(xlib_);
        move_into_sdl(held_);
        move_into_sdl(socket_);
        move_into_sdl(device_);
        t += pump_cost;
    }
    // Without a connection SDL's own wait ends at the first event of any
    // kind (its pump reads the devices too).
    void sleep_in_library(int milliseconds, bool) override {
        step();
        ++sleeps;
        arrive();
        if (socket_.empty() && xlib_.empty() && held_.empty() && device_.empty() && sdl_.empty()) {
            const double next = std::min({next_arrival(Place::socket), next_arrival(Place::device),
                                          next_arrival(Place::sdl), next_arrival(Place::xlib)});
            const double end = milliseconds < 0 ? infinity : t + milliseconds / 1000.0;
            if (next == infinity && end == infinity) throw Runaway("a sleep without end, nothing more to come");
            t = std::min(next, end);
            arrive();
        }
        ++pumps;
        move_into_sdl(xlib_);
        move_into_sdl(held_);
        move_into_sdl(socket_);
        move_into_sdl(device_);
    }
    void take() override {
        step();
        arrive();
        // The window's place checked: it stays (no check is due after).
        if (t >= window_check) window_check = infinity;
        while (!sdl_.empty()) {
            const std::string name = sdl_.front();
            sdl_.pop_front();
            handed.push_back({name, t});
            if (name.rfind("key", 0) == 0) ++keys_;
            if (name == "expose") picture_waiting = true;
        }
        if (picture_waiting && t >= last_present_ + refresh) present();
    }
    bool key_waiting() override { return keys_ > 0; }
    double picture_due() override { return picture_waiting ? last_present_ + refresh : infinity; }
    double longest_sleep_without_pump() override { return longest; }
    double window_check_due() override { return window_check; }

    // The game read the key that ended a key wait.
    void key_read() { keys_ = 0; }

private:
    // A present waits for the server's reply, and reads in what the server
    // has sent meanwhile; SDL is told nothing of it.
    void present() {
        ++presents;
        picture_waiting = false;
        t += present_cost;
        arrive();
        while (!socket_.empty()) {
            held_.push_back(socket_.front());
            socket_.pop_front();
        }
        last_present_ = t;
        if (wait_of) wait_of->output_changed();
    }
    void step() {
        if (++calls_ > 200000) throw Runaway("more than 200000 calls");
    }
    void arrive() {
        while (next_ < script_.size() && script_[next_].at <= t) {
            const Arrival& a = script_[next_++];
            switch (a.place) {
                case Place::socket: socket_.push_back(a.name); break;
                case Place::xlib: xlib_.push_back(a.name); break;
                case Place::sdl: sdl_.push_back(a.name); break;
                case Place::device: device_.push_back(a.name); break;
            }
        }
    }
    double next_arrival(Place place) const {
        for (std::size_t i = next_; i < script_.size(); ++i)
            if (script_[i].place == place) return script_[i].at;
        return infinity;
    }
    void move_into_sdl(std::deque<std::string>& from) {
        while (!from.empty()) {
            sdl_.push_back(from.front());
            from.pop_front();
        }
    }

    std::vector<Arrival> script_;
    std::size_t next_ = 0;
    std::deque<std::string> socket_, xlib_, held_, sdl_, device_;
    int keys_ = 0;
    int calls_ = 0;
    double last_present_ = -infinity;
};

// A screen waiting for a key as the title does: passes of a 10 ms pause
// until a key waits, then the key read.
void wait_for_a_key(ScriptedDisplay& display, DisplayWait& wait) {
    wait.wait_for_key(display.t + 0.010);
    display.key_read();
}

std::string names(const std::vector<ScriptedDisplay::Handed>& handed) {
    std::string all;
    for (const auto& h : handed) all += (all.empty() ? "" : " ") + h.name;
    return all;
}

struct KeyWaitCase {
    const char* what;
    std::vector<Arrival> script;
    double longest;      // controllers: 0.025 one open, 1.0 none yet
    std::string handed;  // in this order
    double latest;       // each at most this long after it arrived
    int most_sleeps, most_pumps;
};

TEST(DisplayWait, AKeyWaitHandsEveryEventOverInOrderWithFewWakes) {
    const KeyWaitCase cases[] = {
        {"a key on the socket after 5 s", {{5.0, Place::socket, "key"}}, infinity, "key", 0.001, 4, 3},
        {"a key on the socket after 60 s, SDL pumped every second for controllers (and 250 ms later for focus)",
         {{60.0, Place::socket, "key"}},
         1.0,
         "key",
         0.001,
         124,
         124},
        {"a key already in SDL's queue", {{0.0, Place::sdl, "key"}}, infinity, "key", 0.001, 1, 1},
        {"a key already in Xlib's queue", {{0.0, Place::xlib, "key"}}, infinity, "key", 0.001, 1, 1},
        {"a key on the socket during the first pump", {{0.0001, Place::socket, "key"}}, infinity, "key", 0.001, 1, 2},
        {"an expose, a picture, and a key read in while it was presented",
         {{2.0, Place::socket, "expose"}, {2.0003, Place::socket, "key"}},
         infinity,
         "expose key",
         0.002,
         4,
         4},
        {"a focus change, then a key 10 s later: one pump to settle it",
         {{1.0, Place::socket, "focus"}, {11.0, Place::socket, "key"}},
         infinity,
         "focus key",
         0.001,
         6,
         5},
        {"a controller's button with a controller open",
         {{0.5, Place::device, "key button"}},
         0.025,
         "key button",
         0.026,
         24,
         24},
        {"a controller plugged in, then its button",
         {{2.3, Place::device, "added"}, {2.6, Place::device, "key button"}},
         1.0,
         "added key button",
         1.001,
         6,
         6},
        {"events in every place, in the order they came",
         {{0.0, Place::sdl, "first"},
          {1.0, Place::socket, "second"},
          {1.5, Place::socket, "expose"},
          {1.5003, Place::socket, "third"},
          {3.0, Place::xlib, "fourth"},
          {3.0, Place::socket, "fifth"},
          {4.0, Place::socket, "key"}},
         infinity,
         "first second expose third fourth fifth key",
         1.001,
         10,
         10},
    };
    for (const auto& c : cases) {
        ScriptedDisplay display(c.script);
        DisplayWait wait(display);
        display.wait_of = &wait;
        display.longest = c.longest;
        try {
            wait_for_a_key(display, wait);
        } catch (const Runaway& e) {
            ADD_FAILURE() << c.what << ": " << e.what() << " (handed " << names(display.handed) << ")";
            continue;
        }
        EXPECT_EQ(names(display.handed), c.handed) << c.what;
        for (const auto& h : display.handed) {
            for (const auto& a : c.script) {
                if (a.name == h.name) {
                    EXPECT_LE(h.at - a.at, c.latest) << c.what << ": " << h.name << " late";
                }
            }
        }
        EXPECT_LE(display.sleeps, c.most_sleeps) << c.what;
        EXPECT_LE(display.pumps, c.most_pumps) << c.what;
        EXPECT_EQ(display.looks, 0) << c.what;
    }
}

// The window's place checked once its events have been quiet: SDL is
// pumped then even though the server sent nothing.
TEST(DisplayWait, AWindowCheckIsAPumpOnTime) {
    ScriptedDisplay display({{3.0, Place::socket, "key"}});
    DisplayWait wait(display);
    display.window_check = 0.15;
    wait.wait_for_key(0.010);
    // The start's pump, the check's at 0.15 s, the focus settle 250 ms after
    // it, the key's.
    EXPECT_EQ(display.pumps, 4);
    EXPECT_LE(display.sleeps, 5);
}

// Play: a frame asks the display for news once, however often it reads
// its keys, and a pause of 90 ms is one sleep unless something comes.
TEST(DisplayWait, AFrameLooksOnceAndPausesInOneSleep) {
    ScriptedDisplay display({{0.35, Place::socket, "key"}});
    DisplayWait wait(display);
    display.wait_of = &wait;
    display.longest = 1.0;
    wait.wait_until(0.0);  // the start's pump
    const int pumps_at_start = display.pumps;
    for (int frame = 0; frame < 5; ++frame) {
        for (int read = 0; read < 4; ++read) wait.poll();
        wait.wait_until(display.t + 0.090);
    }
    EXPECT_EQ(names(display.handed), "key");
    EXPECT_LE(display.looks, 5);
    // Five pauses; the key's pump cut one in two, the focus settle another.
    EXPECT_LE(display.sleeps, 7);
    EXPECT_LE(display.pumps - pumps_at_start, 3);
}

// A key that comes between two reads of one frame is the next frame's: the
// display is asked once a pause, and the pause takes the key.
TEST(DisplayWait, AKeyBetweenTwoReadsOfAFrameWaitsForThePause) {
    ScriptedDisplay display({{0.0015, Place::socket, "key"}});
    DisplayWait wait(display);
    wait.poll();
    display.t = 0.003;
    wait.poll();
    EXPECT_EQ(names(display.handed), "");
    wait.wait_until(display.t + 0.090);
    ASSERT_EQ(names(display.handed), "key");
    EXPECT_DOUBLE_EQ(display.handed[0].at, 0.003 + display.pump_cost);
}

// Without a connection SDL sleeps itself; each of its sleeps is a pump.
TEST(DisplayWait, WithoutAConnectionSdlSleepsUntilTheEvent) {
    ScriptedDisplay display({{0.0, Place::sdl, "before"}, {2.0, Place::device, "key"}});
    DisplayWait wait(display);
    display.connection = false;
    wait_for_a_key(display, wait);
    EXPECT_EQ(names(display.handed), "before key");
    EXPECT_LE(display.sleeps, 3);
    EXPECT_EQ(display.looks, 0);
}

// Scripts of every mix: events at random times in random places, key waits
// and frames in turn. Whatever comes, every event reaches the game in the
// order it came and the waits wake a few times per event and per second,
// never round and round.
TEST(DisplayWait, AnyMixOfEventsIsHandedOverWithoutSpinning) {
    std::mt19937 random(25);
    for (int round = 0; round < 300; ++round) {
        // On the socket or at a device at any time, even during a pump or a
        // present; in SDL's or Xlib's queue before the wait begins (a
        // present's reply reads the socket into Xlib's queue later on).
        std::vector<Arrival> script;
        double at = 0;
        const int count = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            const auto steps = static_cast<int>(random() % 3000);
            at += (random() % 4 == 0) ? 0.0001 * (steps % 5) : 0.001 * steps;
            const int where = static_cast<int>(random() % 8);
            const Place place = where < 4   ? Place::socket
                                : where < 6 ? Place::device
                                : where < 7 ? Place::sdl
                                            : Place::xlib;
            const bool before = place == Place::sdl || place == Place::xlib;
            const bool key = i == count - 1 || random() % 3 == 0;
            script.push_back({before ? 0.0 : at, place,
                              (key            ? "key"
                               : random() % 2 ? "expose"
                                              : "event") +
                                  std::to_string(i)});
        }
        std::stable_sort(script.begin(), script.end(), [](const Arrival& a, const Arrival& b) { return a.at < b.at; });
        // A last key ends the last key wait.
        at += 1;
        script.push_back({at, Place::socket, "key-last"});
        ScriptedDisplay display(script);
        DisplayWait wait(display);
        display.wait_of = &wait;
        display.longest = random() % 2 ? 1.0 : 0.025;
        display.connection = random() % 5 != 0;
        const bool frames = random() % 2;
        try {
            while (display.handed.size() < script.size() && display.t < at + 5) {
                if (frames) {
                    wait.poll();
                    wait.wait_until(display.t + 0.090);
                } else {
                    wait_for_a_key(display, wait);
                }
                display.key_read();
            }
        } catch (const Runaway& e) {
            ADD_FAILURE() << "round " << round << ": " << e.what() << " at " << display.t << " s ("
                          << (display.connection ? "X" : "no connection") << ", " << (frames ? "frames" : "key waits")
                          << ", controllers every " << display.longest << " s): " << display.sleeps << " sleeps, "
                          << display.pumps << " pumps, " << display.looks << " looks, handed " << names(display.handed)
                          << "; the script ends at " << at << " s";
            continue;
        }
        // Every event handed over once; those from one place in the order
        // they came (a pump takes Xlib's queue, then the socket, then the
        // devices, so one place may overtake another).
        std::vector<std::string> got, sent;
        for (const auto& h : display.handed) got.push_back(h.name);
        for (const auto& a : script) sent.push_back(a.name);
        for (const Place place : {Place::socket, Place::xlib, Place::sdl, Place::device}) {
            std::vector<std::string> from_place, in_order;
            for (const auto& a : script) {
                if (a.place == place) from_place.push_back(a.name);
            }
            for (const auto& name : got) {
                if (std::find(from_place.begin(), from_place.end(), name) != from_place.end()) in_order.push_back(name);
            }
            EXPECT_EQ(in_order, from_place) << "round " << round << ": handed " << names(display.handed);
        }
        std::sort(got.begin(), got.end());
        std::sort(sent.begin(), sent.end());
        EXPECT_EQ(got, sent) << "round " << round << ": handed " << names(display.handed);
        const double seconds = display.t + 1;
        // A sleep and a pump for the controllers and for the focus settle
        // after each, and a frame's look and sleep every 90 ms.
        const double per_second = 4 / display.longest + (frames ? 3 / 0.090 : 0);
        const double most = 6 + 4.0 * count + per_second * seconds;
        EXPECT_LE(display.sleeps + display.pumps + display.looks, most)
            << "round " << round << " over " << display.t << " s: " << display.sleeps << " sleeps, " << display.pumps
            << " pumps, " << display.looks << " looks";
        for (std::size_t i = 0; i < display.handed.size(); ++i) {
            for (const auto& a : script) {
                if (a.name != display.handed[i].name) continue;
                const double late = display.handed[i].at - a.at;
                EXPECT_LE(late, display.longest + 0.1) << "round " << round << ": " << a.name << " late by " << late;
            }
        }
    }
}

}  // namespace
