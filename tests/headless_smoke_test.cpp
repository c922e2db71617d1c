/*
 * Runs the whole program against a single key scheduled beforehand.
 */
#include <gtest/gtest.h>

#include "game/main_loop.h"
#include "screen/headless.h"
#include "screen/screen.h"

TEST(Headless, EscapeOnTheTitleEndsTheProgramWithCodeZero) {
    HeadlessScreen screen;
    screen.type(1000.5, "\x1b");
    EXPECT_EQ(run_program(false), 0);
    // The exit must come within half a virtual second of the key.
    EXPECT_LT(screen.time(), 1001.0);
}
