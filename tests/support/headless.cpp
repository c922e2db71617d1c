/*
 * Stands in for a real display and keyboard: the game runs against a scripted list of events and a
 * simulated clock. Events wait in time order until poll or wait_until hands the due ones to the
 * installed services. In this code only wait_until moves the clock, so a long game passes without
 * real waiting. What the game drew is read back from the shared grid as text, one character per
 * cell.
 */
#include "tests/support/headless.h"

#include <algorithm>
#include <deque>

#include "screen/cp437_unicode.h"
#include "screen/key_changes.h"
#include "screen/scancodes.h"

namespace {

// Scripted numbers go out first, in order; once they run out, the standard generator takes over.
// Seeding reaches only that generator, so a game that reseeds itself does not disturb the script.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> numbers) : numbers_(numbers.begin(), numbers.end()) {}
    void seed(int seed) override { fallback_.seed(seed); }
    double next() override {
        if (numbers_.empty()) return fallback_.next();
        const double n = numbers_.front();
        numbers_.pop_front();
        return n;
    }

private:
    std::deque<double> numbers_;
    StandardRandom fallback_;
};

// Rows and columns count from 1, last is included, and every row ends in a line feed.
std::string dump(const CharGrid& grid, int first, int last, const std::function<std::string(const Cell&)>& show) {
    std::string out;
    for (int row = first; row <= last; ++row) {
        for (int column = 1; column <= grid_columns; ++column) out += show(grid.cell(row, column));
        out += '\n';
    }
    return out;
}

std::string hex_digit(int value) { return value < 16 ? std::string(1, "0123456789ABCDEF"[value]) : "?"; }

}  // namespace

HeadlessScreen::HeadlessScreen(double start_seconds) : now_(start_seconds) {
    services_.backend = this;
    install_services(&services_);
}

// Only our own services are taken down: a screen made later and still alive
// keeps its place.
HeadlessScreen::~HeadlessScreen() {
    if (&services() == &services_) install_services(nullptr);
}

// The search starts at next_event_, so events already delivered are never shifted. One dated in
// the past goes ahead of the later pending ones and is delivered next time. Equal times keep the
// order of adding: two keys at 2.0 arrive as they were scripted.
void HeadlessScreen::add(Event e) {
    e.order = added_++;
    const auto later = [](const Event& a, const Event& b) {
        return a.at < b.at || (a.at == b.at && a.order < b.order);
    };
    const auto at =
        std::upper_bound(script_.begin() + static_cast<std::ptrdiff_t>(next_event_), script_.end(), e, later);
    script_.insert(at, std::move(e));
}

void HeadlessScreen::type(double at, std::string key) { add({at, 0, Kind::typed, 0, std::move(key)}); }

void HeadlessScreen::type_text(double at, std::string_view text) {
    for (char c : text) {
        type(at, std::string(1, c));
        at += 0.001;
    }
}

void HeadlessScreen::key_down(double at, int scancode) { add({at, 0, Kind::down, scancode, {}}); }
void HeadlessScreen::key_up(double at, int scancode) { add({at, 0, Kind::up, scancode, {}}); }

void HeadlessScreen::hold(double at, int scancode, double seconds) {
    key_down(at, scancode);
    key_up(at + seconds, scancode);
}

void HeadlessScreen::focus_lost(double at) { add({at, 0, Kind::focus_lost, 0, {}}); }
void HeadlessScreen::close_request(double at) { add({at, 0, Kind::close, 0, {}}); }

void HeadlessScreen::script_random(std::vector<double> numbers) {
    services_.random = std::make_unique<ScriptedRandom>(std::move(numbers));
}

void HeadlessScreen::deliver_until(double t) {
    while (next_event_ < script_.size() && script_[next_event_].at <= t) {
        const Event& e = script_[next_event_++];
        KeyChanges changes;
        switch (e.kind) {
            case Kind::typed: changes.keys.push_back(e.key); break;
            case Kind::down: changes.presses.push_back(e.scancode); break;
            case Kind::up: changes.releases.push_back(e.scancode); break;
            case Kind::focus_lost: changes.clear_held = true; break;
            case Kind::close: changes.keys.push_back(extended_key(scancode::close_request)); break;
        }
        // Applied one event at a time, so each carries its own scripted time, not the time of the
        // poll.
        changes.apply(services_, e.at);
    }
}

void HeadlessScreen::present_if_changed() {
    if (presented_.changed(services_.grid)) {
        presented_.presented(services_.grid);
        ++presents_;
    }
}

void HeadlessScreen::poll() {
    deliver_until(now_);
    present_if_changed();
}

// on_pause runs first, so events it adds up to the deadline still arrive in this same wait, and
// what it draws is presented.
void HeadlessScreen::wait_until(double deadline) {
    ++pauses_;
    if (on_pause) on_pause(*this);
    present_if_changed();
    deliver_until(deadline);
    // A deadline already past never turns the clock back: at 5.0, waiting until 4.9 leaves 5.0.
    now_ = std::max(now_, deadline);
    if (now_ > limit_) throw HeadlessTimeUp{now_};
}

std::string HeadlessScreen::text() const { return text_rows(1, grid_rows); }

std::string HeadlessScreen::text_rows(int first, int last) const {
    return dump(services_.grid, first, last, [](const Cell& c) { return std::string(cp437_to_utf8(c.code)); });
}

std::string HeadlessScreen::foregrounds() const {
    return dump(services_.grid, 1, grid_rows, [](const Cell& c) { return hex_digit(c.foreground); });
}

std::string HeadlessScreen::backgrounds() const {
    return dump(services_.grid, 1, grid_rows, [](const Cell& c) { return hex_digit(c.background); });
}
