// A screen without a display, for tests: the same grid, keyboard buffer and
// held keys as the window, on a virtual clock that every pause advances at
// once, fed by a script of timed input events and an injectable random
// source. A whole game runs through it in milliseconds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screen/backend.h"
#include "screen/presented_version.h"

// Thrown out of a pause when the virtual clock passes the run's time limit,
// so that a test of a game that never ends fails instead of hanging.
struct HeadlessTimeUp {
    double at;
};

class HeadlessScreen : public Backend {
public:
    explicit HeadlessScreen(double start_seconds = 1000.0);
    ~HeadlessScreen() override;
    HeadlessScreen(const HeadlessScreen&) = delete;
    HeadlessScreen& operator=(const HeadlessScreen&) = delete;

    // --- the script of input, in virtual seconds since the clock's origin;
    // each event is delivered as the clock reaches it.
    void type(double at, std::string key);             // a key into the buffer
    void type_text(double at, std::string_view text);  // each byte a key, 1 ms apart
    void key_down(double at, int scancode);
    void key_up(double at, int scancode);
    void hold(double at, int scancode, double seconds);  // down, then up
    void focus_lost(double at);
    void close_request(double at);  // queues 255, 107 like the window's close button

    // Numbers random_unit returns first; after them a seeded generator.
    void script_random(std::vector<double> numbers);
    // Virtual seconds after which a pause throws HeadlessTimeUp.
    void set_time_limit(double seconds) { limit_ = seconds; }
    // Called at the start of every pause, before the clock moves: a test
    // player looks at the cells and sets held keys here.
    std::function<void(HeadlessScreen&)> on_pause;

    Services& state() { return services_; }
    double time() const { return now_; }
    int pauses() const { return pauses_; }
    int presents() const { return presents_; }
    int bells() const { return bells_; }
    bool closed() const { return closed_; }

    // --- text dumps of the grid: 30 lines of 40 characters, each ended by
    // a newline. Glyphs as Unicode; colours as one hex digit a cell.
    std::string text() const;
    std::string foregrounds() const;
    std::string backgrounds() const;
    // Rows first..last (1-based) of the text dump.
    std::string text_rows(int first, int last) const;

    // Backend
    double now() override { return now_; }
    void poll() override;
    void wait_until(double deadline) override;
    void bell() override { ++bells_; }
    void close() override { closed_ = true; }

private:
    enum class Kind { typed, down, up, focus_lost, close };
    struct Event {
        double at;
        std::uint64_t order;
        Kind kind;
        int scancode;
        std::string key;
    };
    void add(Event e);
    void deliver_until(double t);
    void present_if_changed();

    Services services_;
    std::vector<Event> script_;  // sorted by time, then by order of adding
    std::size_t next_event_ = 0;
    std::uint64_t added_ = 0;
    double now_;
    double limit_ = 1e9;
    int pauses_ = 0;
    int presents_ = 0;
    int bells_ = 0;
    bool closed_ = false;
    PresentedVersion presented_{true};  // a blank grid counts as shown
};
