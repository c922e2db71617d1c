// The page's gamepads: the Gamepad API's standard mapping read through the
// desktop's controller table, looks turned into presses, releases and typed
// keys as a controller's events are.
#include <gtest/gtest.h>

#include "screen/browser/gamepad.h"
#include "screen/controller_map.h"
#include "screen/scancodes.h"

namespace {

std::string ext(int code) { return std::string{'\xff', static_cast<char>(code)}; }
constexpr std::uint32_t button(int index) { return 1u << index; }

// Each standard button the game reads does what the table says its control
// does, and the table's controls are the standard mapping's buttons.
TEST(BrowserGamepad, EachButtonActsAsTheControlsKey) {
    const struct {
        int index;
        PadControl control;
    } buttons[] = {
        {0, PadControl::south},      {1, PadControl::east},       {3, PadControl::north},
        {8, PadControl::back},       {9, PadControl::start},      {12, PadControl::dpad_up},
        {13, PadControl::dpad_down}, {14, PadControl::dpad_left}, {15, PadControl::dpad_right},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.index);
        EXPECT_EQ(standard_button(b.control), b.index);
        BrowserGamepads pads;
        const ControllerKey key = controller_key(b.control);
        const GamepadChanges down = pads.look(0, {button(b.index)});
        EXPECT_EQ(down.keys, std::vector<std::string>{key.typed});
        EXPECT_EQ(down.presses, key.scancode < 0 ? std::vector<int>{} : std::vector<int>{key.scancode});
        EXPECT_TRUE(down.releases.empty());
        EXPECT_TRUE(pads.look(0, {button(b.index)}).presses.empty()) << "held, not pressed again";
        const GamepadChanges up = pads.look(0, {});
        EXPECT_TRUE(up.keys.empty());
        EXPECT_EQ(up.releases, key.scancode < 0 ? std::vector<int>{} : std::vector<int>{key.scancode});
    }
}

TEST(BrowserGamepad, TheArrowsAndSpaceAreTheKeyboardsKeys) {
    BrowserGamepads pads;
    const GamepadChanges changes = pads.look(0, {button(15) | button(0)});
    EXPECT_EQ(changes.keys, (std::vector<std::string>{ext(scancode::right_arrow), " "}));
    EXPECT_EQ(changes.presses, (std::vector<int>{scancode::right_arrow, scancode::space_bar}));
}

TEST(BrowserGamepad, ButtonsTheGameDoesNotReadDoNothing) {
    BrowserGamepads pads;
    const GamepadChanges changes = pads.look(
        0, {button(2) | button(4) | button(5) | button(6) | button(7) | button(10) | button(11) | button(16)});
    EXPECT_TRUE(changes.keys.empty());
    EXPECT_TRUE(changes.presses.empty());
}

// The stick holds a direction from the press distance on, and lets it go
// only inside the release distance.
TEST(BrowserGamepad, TheStickHoldsPastThePressDistanceAndLetsGoInsideTheRelease) {
    const double press = stick_press_distance / 32767.0, release = stick_release_distance / 32767.0;
    const struct {
        double x, y;
        std::vector<int> presses, releases;
    } steps[] = {
        {press - 0.01, 0, {}, {}},
        {press + 0.01, 0, {scancode::right_arrow}, {}},
        {release + 0.01, 0, {}, {}},
        {release - 0.01, 0, {}, {scancode::right_arrow}},
        {0, -1, {scancode::up_arrow}, {}},
        {-1, 1, {scancode::left_arrow, scancode::down_arrow}, {scancode::up_arrow}},
        {0, 0, {}, {scancode::left_arrow, scancode::down_arrow}},
    };
    BrowserGamepads pads;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.x << ", " << step.y);
        const GamepadChanges changes = pads.look(0, {0, step.x, step.y});
        EXPECT_EQ(changes.presses, step.presses);
        EXPECT_EQ(changes.releases, step.releases);
    }
}

// A key two controls hold goes up with the last of them: the d-pad and the
// stick of one gamepad, or two gamepads.
TEST(BrowserGamepad, AKeyHeldTwiceGoesUpWithTheLastThatHoldsIt) {
    BrowserGamepads pads;
    pads.look(0, {button(15), 1, 0});
    EXPECT_TRUE(pads.look(0, {0, 1, 0}).releases.empty());
    EXPECT_EQ(pads.look(0, {}).releases, std::vector<int>{scancode::right_arrow});

    pads.look(0, {button(0)});
    pads.look(1, {button(0)});
    EXPECT_TRUE(pads.look(0, {}).releases.empty());
    EXPECT_EQ(pads.look(1, {}).releases, std::vector<int>{scancode::space_bar});
}

TEST(BrowserGamepad, AGamepadGoneLetsGoOfWhatItHeld) {
    BrowserGamepads pads;
    pads.look(3, {button(0) | button(14)});
    const GamepadChanges changes = pads.gone(3);
    EXPECT_EQ(changes.releases, (std::vector<int>{scancode::left_arrow, scancode::space_bar}));
    EXPECT_TRUE(changes.keys.empty());
    EXPECT_TRUE(pads.gone(3).releases.empty());
    EXPECT_EQ(pads.look(3, {button(0)}).presses, std::vector<int>{scancode::space_bar}) << "back again";
}

}  // namespace
