// The keyboard buffer, the held keys and the headless screen's script of
// timed input, seen through read_key, key_held and sleep_ms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/key_buffer.h"
#include "screen/screen.h"
#include "tests/support/headless.h"

TEST(KeyBuffer, ReturnsKeysOldestFirstAndNothingWhenEmpty) {
    KeyBuffer keys;
    EXPECT_EQ(keys.pop(), "");
    keys.push("a");
    keys.push("\xff\x48");
    keys.push("\x1b");
    EXPECT_EQ(keys.pop(), "a");
    EXPECT_EQ(keys.pop(), "\xff\x48");
    EXPECT_EQ(keys.pop(), "\x1b");
    EXPECT_EQ(keys.pop(), "");
}

// The buffer holds 15 keys. The loop pushes "a" to "o", since 'a' + 15 is 'p' and is left out, so
// pushing "p" has to drop "a" while the size stays 15.
TEST(KeyBuffer, SixteenthKeyDropsTheOldest) {
    KeyBuffer keys;
    for (char c = 'a'; c < 'a' + 15; ++c) keys.push(std::string(1, c));
    EXPECT_EQ(keys.size(), 15u);
    keys.push("p");  // the 16th
    EXPECT_EQ(keys.size(), 15u);
    std::string order;
    // An empty string from pop means the buffer has run dry, which ends the loop; that works
    // because no empty key was pushed.
    for (std::string key = keys.pop(); !key.empty(); key = keys.pop()) order += key;
    EXPECT_EQ(order, "bcdefghijklmnop");
}

// A step on the held keys: press, release, focus loss or a query that
// expects an answer.
struct HeldStep {
    char what;  // 'd' down, 'u' up, 'f' focus lost, 'F' keys so far forgotten, '?' query
    // Read for '?' steps alone; the default lets the other steps be written as just {'d'} or
    // {'u'}.
    bool expected = false;
};

struct HeldCase {
    const char* name;
    std::vector<HeldStep> steps;
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldKeyRules : public testing::TestWithParam<HeldCase> {};

// Each case starts from fresh HeldKeys and uses one scancode, 57, throughout. A query is a step
// like the others because it changes the state: it uses up a waiting tap.
TEST_P(HeldKeyRules, AnswerEachQuery) {
    HeldKeys held;
    int query = 0;
    for (const HeldStep& step : GetParam().steps) {
        switch (step.what) {
            case 'd': held.press(57); break;
            case 'u': held.release(57); break;
            case 'f': held.clear(); break;
            case 'F': held.forget_so_far(); break;
            case '?':
                // The number in the message counts the queries of the case from 0, so a failure in
                // a row of several '?' steps can be told apart.
                EXPECT_EQ(held.query(57), step.expected) << "query " << query;
                ++query;
                break;
        }
    }
}

// A press that was released before anyone asked still answers true once: down, up, query, query
// gives true, then false. In the last case the key is still down when the keys are forgotten, so
// the next 'd' without a 'u' before it counts as auto-repeat and the query stays false; only after
// the release does a new press count.
INSTANTIATE_TEST_SUITE_P(
    HeldKeys, HeldKeyRules,
    testing::Values(
        HeldCase{"never_pressed", {{'?', false}}},
        HeldCase{"held_over_several_queries", {{'d'}, {'?', true}, {'?', true}, {'?', true}}},
        HeldCase{"released", {{'d'}, {'?', true}, {'u'}, {'?', false}}},
        HeldCase{"tap_between_queries_is_held_once", {{'?', false}, {'d'}, {'u'}, {'?', true}, {'?', false}}},
        HeldCase{"two_taps_between_queries_are_held_once", {{'d'}, {'u'}, {'d'}, {'u'}, {'?', true}, {'?', false}}},
        HeldCase{"auto_repeat_while_held_is_no_tap", {{'d'}, {'?', true}, {'d'}, {'d'}, {'u'}, {'?', false}}},
        HeldCase{"released_after_a_query_then_pressed_again",
                 {{'d'}, {'?', true}, {'u'}, {'d'}, {'?', true}, {'u'}, {'?', false}}},
        HeldCase{"focus_loss_clears_a_held_key", {{'d'}, {'?', true}, {'f'}, {'?', false}}},
        HeldCase{"focus_loss_clears_a_tap", {{'d'}, {'u'}, {'f'}, {'?', false}}},
        HeldCase{"forgetting_clears_a_tap", {{'d'}, {'u'}, {'F'}, {'?', false}}},
        HeldCase{"a_key_down_when_forgotten_counts_from_its_next_press",
                 {{'d'}, {'F'}, {'?', false}, {'d'}, {'?', false}, {'u'}, {'?', false}, {'d'}, {'?', true}}}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

TEST(HeldKeys, KeysAreSeparate) {
    HeldKeys held;
    held.press(75);
    EXPECT_TRUE(held.query(75));
    EXPECT_FALSE(held.query(77));
    EXPECT_FALSE(held.query(76));
}

// The table ends at scancode 127, so 128 is the first one past it and -1 lies below it. A press
// out there has to be dropped without any effect, while 127 itself still works.
TEST(HeldKeys, ScancodesOffTheTableAreNeverHeld) {
    HeldKeys held;
    for (int scancode : {128, 200, 255, 1000, -1}) {
        held.press(scancode);
        EXPECT_FALSE(held.query(scancode)) << scancode;
    }
    held.press(127);
    EXPECT_TRUE(held.query(127));
}

// The headless clock starts at 1000.0, and a key is there as soon as the clock equals its time:
// nothing at 1000.04, "a" at 1000.05. A read takes the key out, so the next one is empty.
TEST(HeadlessInput, TypedKeysArriveWhenTheClockReachesThem) {
    HeadlessScreen screen;
    screen.type(1000.05, "a");
    EXPECT_EQ(read_key(), "");
    sleep_ms(40);  // to 1000.04
    EXPECT_EQ(read_key(), "");
    sleep_ms(10);  // to 1000.05
    EXPECT_EQ(read_key(), "a");
    EXPECT_EQ(read_key(), "");
}

// The sleep passes both scripted times before the first read. Each read gives one key, and the
// two-byte "\xff\x50" comes back whole from a single read.
TEST(HeadlessInput, KeysTypedDuringASleepStayQueuedInOrder) {
    HeadlessScreen screen;
    screen.type_text(1000.01, "xyz");
    screen.type(1000.05, "\xff\x50");
    sleep_ms(90);
    EXPECT_NEAR(screen.time(), 1000.09, 1e-9);
    EXPECT_EQ(read_key(), "x");
    EXPECT_EQ(read_key(), "y");
    EXPECT_EQ(read_key(), "z");
    EXPECT_EQ(read_key(), "\xff\x50");
    EXPECT_EQ(read_key(), "");
}

// The key arrives 1 ms into a sleep of 3 seconds, yet the clock must show the full 3 seconds
// afterwards, with the key still waiting in the buffer.
TEST(HeadlessInput, SleepNeverEndsEarlyForAKey) {
    HeadlessScreen screen;
    screen.type(1000.001, " ");
    sleep_ms(3000);
    EXPECT_NEAR(screen.time(), 1003.0, 1e-9);
    EXPECT_NEAR(clock_seconds(), 1003.0, 1e-9);
    EXPECT_EQ(read_key(), " ");
}

TEST(HeadlessInput, CloseRequestQueues255Then107) {
    HeadlessScreen screen;
    screen.close_request(1000.02);
    sleep_ms(50);
    const std::string key = read_key();
    // An assertion that stops the test, because the lines below index both bytes.
    ASSERT_EQ(key.size(), 2u);
    // Plain char may be signed, in which case the byte 255 would compare as -1 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(key[0]), 255);
    EXPECT_EQ(static_cast<unsigned char>(key[1]), 107);
    // The request arrives as a key for the game to act on; it does not close the screen by itself.
    EXPECT_FALSE(screen.closed());
}

TEST(HeadlessInput, HeldKeysFollowTheScript) {
    HeadlessScreen screen;
    // The third argument is a duration, not an end time. The queries fall at 1000.0, 1000.2,
    // 1000.3 and 1000.5, so just the middle two lie within the hold.
    screen.hold(1000.1, 77, 0.3);  // right arrow, 1000.1 to 1000.4
    EXPECT_FALSE(key_held(77));
    sleep_ms(200);
    EXPECT_TRUE(key_held(77));
    sleep_ms(100);
    EXPECT_TRUE(key_held(77));
    sleep_ms(200);
    EXPECT_FALSE(key_held(77));
}

TEST(HeadlessInput, TapWithinOneSleepIsHeldOnce) {
    HeadlessScreen screen;
    screen.hold(1000.02, 57, 0.03);  // space down and up within one frame's wait
    sleep_ms(90);
    EXPECT_TRUE(key_held(57));
    EXPECT_FALSE(key_held(57));
}

// No release is scripted for either key, so the focus loss at 1000.2 is what must turn the answers
// from true at 1000.1 to false at 1000.3.
TEST(HeadlessInput, FocusLossReleasesHeldKeys) {
    HeadlessScreen screen;
    screen.key_down(1000.01, 72);
    screen.key_down(1000.01, 80);
    screen.focus_lost(1000.2);
    sleep_ms(100);
    EXPECT_TRUE(key_held(72));
    EXPECT_TRUE(key_held(80));
    sleep_ms(200);
    EXPECT_FALSE(key_held(72));
    EXPECT_FALSE(key_held(80));
}

// A tap is reported in the frame after it, but not after a screen that asked
// for no held keys for longer than a frame or two.
TEST(HeldKeys, TapIsKeptForAFrameOnly) {
    struct Case {
        double query_at;
        bool held;
    };
    // The age of a tap counts from the press at 10.0, as release is given no time. A quarter of a
    // second is still in time, 0.26 is too late; 10.25 and 10.0 are exact as doubles, so the limit
    // itself can be tested.
    for (const Case c : {Case{10.09, true}, Case{10.25, true}, Case{10.26, false}, Case{14.0, false}}) {
        // Made anew for each case, since a query that reports the tap also uses it up.
        HeldKeys held;
        held.press(77, 10.0);
        held.release(77);
        EXPECT_EQ(held.query(77, c.query_at), c.held) << c.query_at;
    }
}
