/*
 * Checks the instructions screen: what it draws, when it is skipped, and how its wait for a key
 * ends. The tests go through the title screen first, since its colours carry over, and then call
 * instructions_screen() with a flag that it clears once shown. Keys are queued at times on the
 * headless clock, so the clock and the keys left over tell how long the wait took and what it
 * read.
 */
#include "screens/instructions.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game_state.h"
#include "screen/screen.h"
#include "screens/title.h"
#include "tests/case_name.h"
#include "tests/golden.h"
#include "tests/support/headless.h"

namespace {

// The title screen first, as in the game: it leaves the colours the
// instructions draw with.
void leave_title(HeadlessScreen& screen) {
    // The space has to be queued before the call, as title_screen doesn't return until it reads a
    // space or Escape.
    screen.type(screen.time(), " ");
    std::int32_t quit_request = 0;
    title_screen(GameState{}, quit_request);
}

}  // namespace

TEST(InstructionsScreen, DrawsBothPicturesAndAllRules) {
    HeadlessScreen screen;
    screen.set_time_limit(1100.0);
    leave_title(screen);
    screen.type(screen.time() + 5.0, "x");
    bool show = true;
    instructions_screen(show);
    EXPECT_FALSE(show);
    expect_golden_screen(screen, "instructions_screen");
}

TEST(InstructionsScreen, ShownOnceOnlyThenReturnsAtOnceWithoutReadingKeys) {
    HeadlessScreen screen;
    screen.set_time_limit(1100.0);
    leave_title(screen);
    const std::string title = screen.text();
    screen.type(screen.time(), "k");
    bool show = false;
    const double before = screen.time();
    instructions_screen(show);
    EXPECT_FALSE(show);
    // Compared exactly: with the flag false there must not be even one short pause.
    EXPECT_EQ(screen.time(), before);
    EXPECT_EQ(screen.text(), title);
    EXPECT_EQ(read_key(), "k");
}

class InstructionsKey : public testing::TestWithParam<std::string> {};

// Any key ends the wait, also one already waiting (ended after the first
// pause); it is thrown away and the keys after it stay for the game.
TEST_P(InstructionsKey, AnyKeyEndsTheWait) {
    HeadlessScreen screen;
    screen.set_time_limit(1100.0);
    leave_title(screen);
    const double start = screen.time();
    screen.type(start, GetParam());
    screen.type(start, "z");
    bool show = true;
    instructions_screen(show);
    EXPECT_NEAR(screen.time(), start + 0.010, 0.0005);
    EXPECT_EQ(read_key(), "z");
}

// Special keys are two characters, \xff and a scancode, and count as one key.
INSTANTIATE_TEST_SUITE_P(Instructions, InstructionsKey, testing::Values(" ", "q", "\x1b", "\r", "\xff\x48", "\xff\x6b"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts just letters, digits and underscores here, so
                             // keys that don't print get a name. "\xff\x48" becomes scancode_72.
                             const std::string key = info.param;
                             if (key == " ") return std::string{"space"};
                             if (key == "\x1b") return std::string{"escape"};
                             if (key == "\r") return std::string{"enter"};
                             if (key.size() == 2 && key[0] == '\xff') return "scancode_" + std::to_string(key[1]);
                             return key;
                         });

TEST(InstructionsScreen, WaitsWhileNoKeyComes) {
    HeadlessScreen screen;
    screen.set_time_limit(1100.0);
    leave_title(screen);
    const double start = screen.time();
    screen.type(start + 42.0, "\xff\x50");
    bool show = true;
    instructions_screen(show);
    // The tolerance covers one 10 ms pause after the key arrives.
    EXPECT_NEAR(screen.time(), start + 42.0, 0.011);
}
