// The keyboard buffer of typed keys and the held state of keys by scancode.
#pragma once

#include <array>
#include <deque>
#include <string>

// A key without a character (an arrow, Home, F1, the close request) as
// read_key returns it: 255, then its code (the PC scancode for most).
inline std::string extended_key(int code) { return std::string{'\xff', static_cast<char>(code)}; }

// Keys as read_key returns them; the oldest is dropped when a 16th arrives.
class KeyBuffer {
public:
    static constexpr std::size_t capacity = 15;

    void push(std::string key) {
        if (keys_.size() == capacity) keys_.pop_front();
        keys_.push_back(std::move(key));
    }
    std::string pop() {
        if (keys_.empty()) return {};
        std::string key = std::move(keys_.front());
        keys_.pop_front();
        return key;
    }
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }

private:
    std::deque<std::string> keys_;
};

// One flag per scancode 0-127. A key that went down and up again between
// two queries is reported held once, so a tap shorter than a frame still
// moves the hoist or works the claws.
class HeldKeys {
public:
    static constexpr int count = 128;

    // A tap is kept this long: a frame and some. The keys of a screen that
    // asks for no held keys (the title, the instructions) are forgotten when
    // play begins (forget_so_far), so they never move the hoist.
    static constexpr double tap_memory = 0.25;

    // A press of a key already down (the keyboard's auto-repeat) is no new
    // tap: latching it would report the key held once more after release.
    // Times are seconds on the screen's clock.
    void press(int scancode, double at = 0) {
        if (!valid(scancode) || down_[scancode]) return;
        down_[scancode] = true;
        spent_[scancode] = false;
        tapped_[scancode] = true;
        tapped_at_[scancode] = at;
    }
    void release(int scancode) {
        if (valid(scancode)) down_[scancode] = false;
    }
    bool query(int scancode, double now = 0) {
        if (!valid(scancode)) return false;
        const bool held =
            (down_[scancode] && !spent_[scancode]) || (tapped_[scancode] && now - tapped_at_[scancode] <= tap_memory);
        tapped_[scancode] = false;
        return held;
    }
    // Every tap so far forgotten, and every key down now spent: it counts
    // again from its next press.
    void forget_so_far() {
        tapped_.fill(false);
        spent_ = down_;
    }
    void clear() {
        down_.fill(false);
        tapped_.fill(false);
        spent_.fill(false);
    }

private:
    static bool valid(int scancode) { return scancode >= 0 && scancode < count; }
    std::array<bool, count> down_{};
    std::array<bool, count> spent_{};  // down since before forget_so_far
    std::array<bool, count> tapped_{};
    std::array<double, count> tapped_at_{};
};
