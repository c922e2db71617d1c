// How a real backend waits for a deadline, on a fake clock: one sleep of
// the nearest whole milliseconds when nothing interrupts it, earlier
// wake-ups when the backend asks for them, and never a sleep of 0.
#include "screen/deadline_wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// No case here needs more sleeps than this; a wait that sleeps without
// moving the clock on would otherwise fill the memory.
constexpr std::size_t most_sleeps = 1000;
struct TooManySleeps : std::runtime_error {
    TooManySleeps() : std::runtime_error("more sleeps than any pause needs") {}
};

// A clock that a sleep moves on by the time asked for; the first sleep
// ends `late` seconds later than asked (earlier when negative: an event).
// A wait that goes on sleeping past most_sleeps fails and is cut short.
struct FakeClock {
    double now = 100.0;
    double late = 0;
    std::vector<int> sleeps;
    int handled = 0;

    void wait(
        double deadline, const std::function<double(double)>& wake = [](double end) { return end; }) {
        try {
            wait_for_deadline(
                deadline, [this] { return now; }, wake,
                [this](int ms) {
                    if (sleeps.size() >= most_sleeps) throw TooManySleeps();
                    sleeps.push_back(ms);
                    now += ms / 1000.0 + (sleeps.size() == 1 ? late : 0);
                },
                [this] { ++handled; });
        } catch (const TooManySleeps& e) {
            ADD_FAILURE() << e.what() << ": " << sleeps.size() << " sleeps, the clock at " << now;
        }
    }
};

TEST(DeadlineWait, APauseIsOneSleepRoundedToTheNearestMillisecond) {
    const struct {
        double seconds;
        int slept;
    } cases[] = {{0.090, 90}, {0.0904, 90}, {0.0906, 91}, {0.0016, 2}, {0.25, 250}};
    for (const auto& c : cases) {
        FakeClock clock;
        clock.wait(clock.now + c.seconds);
        EXPECT_EQ(clock.sleeps, std::vector<int>{c.slept}) << c.seconds;
        EXPECT_EQ(clock.handled, 1);
    }
}

TEST(DeadlineWait, AReachedDeadlineDoesNotSleep) {
    for (const double ahead : {-1.0, 0.0, 0.0004}) {
        FakeClock clock;
        clock.wait(clock.now + ahead);
        EXPECT_TRUE(clock.sleeps.empty()) << ahead;
        EXPECT_EQ(clock.handled, 0);
    }
}

TEST(DeadlineWait, AnEarlyWakeSleepsTwice) {
    FakeClock clock;
    const double due = clock.now + 0.010;  // a picture due in 10 ms, then none
    clock.wait(clock.now + 0.090, [&](double end) { return clock.now < due ? due : end; });
    EXPECT_EQ(clock.sleeps, (std::vector<int>{10, 80}));
}

TEST(DeadlineWait, AWakeDueAlreadyStillSleepsAMillisecond) {
    FakeClock clock;
    const double start = clock.now;
    clock.wait(start + 0.003, [&](double) { return start - 1; });  // nothing spins: 1 ms a sleep at least
    EXPECT_EQ(clock.sleeps, (std::vector<int>{1, 1, 1}));
}

TEST(DeadlineWait, AShortSleepIsMadeUpForUntilTheDeadline) {
    FakeClock clock;
    clock.late = -0.030;  // woken early by an event
    clock.wait(clock.now + 0.090);
    EXPECT_EQ(clock.sleeps, (std::vector<int>{90, 30}));
    EXPECT_GE(clock.now, 100.090 - 0.0005);
}

}  // namespace
