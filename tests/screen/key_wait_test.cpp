// key_wait_ms: a pause that may last until the next key only when nothing
// happened since the last pause, so that the screens that wait for a key
// sleep instead of polling, with the same results.
#include <gtest/gtest.h>

#include <string>

#include "game/game_state.h"
#include "screen/screen.h"
#include "screens/instructions.h"
#include "screens/quit_confirm.h"
#include "screens/title.h"
#include "tests/sample_play_screen.h"
#include "tests/support/headless.h"

namespace {

// The headless screen, counting the pauses a backend may stretch.
class CountingScreen : public HeadlessScreen {
public:
    void wait_for_key(double deadline) override {
        ++stretchable;
        HeadlessScreen::wait_for_key(deadline);
    }
    int stretchable = 0;
};

struct KeyWaitCase {
    const char* name;
    void (*before)();  // what happens between two pauses
    bool stretchable;
};

const KeyWaitCase key_wait_cases[] = {
    {"nothing happened", [] {}, true},
    {"an empty keyboard was read", [] { read_key(); }, true},
    {"a cell changed", [] { print_text("x", false); }, false},
    {"a cell was printed as it was", [] { print_text(" ", false); }, true},
    {"a key was read", [] { read_key(); }, false},  // with a key typed, below
    {"a plain pause came last", [] { sleep_ms(5); }, true},
};

TEST(KeyWait, StretchedOnlyWhenNothingHappenedSinceTheLastPause) {
    for (const KeyWaitCase& c : key_wait_cases) {
        CountingScreen screen;
        move_cursor(1, 1);
        if (std::string(c.name) == "a key was read") screen.type(1000.0, "k");
        sleep_ms(10);
        c.before();
        const double start = screen.time();
        key_wait_ms(10);
        EXPECT_EQ(screen.stretchable, c.stretchable ? 1 : 0) << c.name;
        EXPECT_DOUBLE_EQ(screen.time(), start + 0.010) << c.name << ": the headless pause keeps its length";
    }
}

TEST(KeyWait, TheFirstPauseOfAScreenIsNeverStretched) {
    CountingScreen screen;
    key_wait_ms(10);
    EXPECT_EQ(screen.stretchable, 0);
}

TEST(KeyWait, TitleAndInstructionsSleepBetweenKeysButNotAfterTheOneThatEnds) {
    CountingScreen screen;
    screen.set_time_limit(1100.0);
    screen.type(1000.5, "a");
    screen.type(1001.0, " ");
    screen.type(1001.5, "\r");
    std::int32_t quit_request = yes;
    title_screen(GameState{}, quit_request);
    EXPECT_EQ(quit_request, no);
    const int title_pauses = screen.pauses();
    // All but the first pause, the one after "a" and the one after space.
    EXPECT_EQ(screen.stretchable, title_pauses - 3);

    bool show = true;
    instructions_screen(show);
    // The first pause follows the drawing; each later one may last until Enter.
    EXPECT_EQ(screen.stretchable - (title_pauses - 3), screen.pauses() - title_pauses - 1);
}

// In its last nine seconds the time flashes on every pass of the quit box,
// so its pauses must not wait for a key; otherwise they may.
TEST(KeyWait, QuitBoxSleepsUnlessTheTimeFlashes) {
    for (int time_left : {50, 5}) {
        CountingScreen screen;
        screen.set_time_limit(1100.0);
        sample_play_screen::draw(1);
        screen.type(1002.0, "n");
        GameState state = sample_play_screen::state(1);
        state.time_limit = time_left;
        std::int32_t escape_flag = yes;
        quit_confirmation(state, escape_flag);
        EXPECT_EQ(escape_flag, no);
        if (time_left < 10) {
            EXPECT_EQ(screen.stretchable, 0) << "time " << time_left;
        } else {
            EXPECT_EQ(screen.stretchable, screen.pauses() - 2) << "time " << time_left;
        }
    }
}

}  // namespace
