// Which of SDL's video drivers count as a screen, and the reason the
// program gives when it finds none.
#include <gtest/gtest.h>

#include <utility>

#include "screen/sdl/driver.h"

namespace {

// Tests three functions that work on plain strings, with no SDL started: driver_shows_screen
// decides whether a driver counts as a screen, driver_input tells how input arrives through it,
// and no_screen_reason words the failure. Tables feed the first two, and null stands for no driver
// or an unset variable.
struct DriverCase {
    const char* driver;  // as SDL_GetCurrentVideoDriver names it
    const char* asked;   // SDL_VIDEODRIVER, or null
    bool shows;
};

// x11, wayland and KMSDRM count unasked. The others count only if SDL_VIDEODRIVER has their whole
// name as an entry of its comma-separated list, in upper or lower case: "x11,offscreen" admits
// offscreen, "off" and "offscreens" do not.
const DriverCase driver_cases[] = {
    {"x11", nullptr, true},
    {"wayland", nullptr, true},
    {"KMSDRM", nullptr, true},
    {"offscreen", nullptr, false},
    {"dummy", nullptr, false},
    {"offscreen", "", false},
    {"offscreen", "x11", false},
    {"offscreen", "offscreen", true},
    {"dummy", "dummy", true},
    {"offscreen", "OffScreen", true},
    {"offscreen", "x11,offscreen", true},
    {"offscreen", "offscreen,x11", true},
    {"offscreen", "off", false},
    {"offscreen", "offscreens", false},
    {"dummy", "offscreen", false},
    {"evdev", nullptr, false},
    {"evdev", "evdev", true},
    {nullptr, nullptr, false},
};

TEST(SdlDriver, OnlyDriversWithAScreenUnlessAskedFor) {
    for (const DriverCase& c : driver_cases) {
        // Streaming a null char pointer is undefined, so words stand in for it.
        EXPECT_EQ(driver_shows_screen(c.driver, c.asked), c.shows)
            << (c.driver ? c.driver : "no driver") << " with SDL_VIDEODRIVER=" << (c.asked ? c.asked : "(unset)");
    }
}

TEST(SdlDriver, HowInputReachesSdl) {
    // Case does not matter here either: x11 and X11 give the same answer.
    const std::pair<const char*, DriverInput> cases[] = {
        {"x11", DriverInput::waits},
        {"X11", DriverInput::waits},
        {"wayland", DriverInput::waits},
        {"windows", DriverInput::waits},
        {"cocoa", DriverInput::waits},
        {"KMSDRM", DriverInput::read_when_pumped},
        {"evdev", DriverInput::read_when_pumped},
        {"offscreen", DriverInput::none},
        {"dummy", DriverInput::none},
        {nullptr, DriverInput::none},
    };
    for (const auto& [driver, input] : cases) {
        EXPECT_EQ(driver_input(driver), input) << (driver ? driver : "no driver");
    }
}

TEST(SdlDriver, ReasonNamesWhatWasTried) {
    EXPECT_EQ(no_screen_reason(nullptr, nullptr), "DISPLAY is not set");
    EXPECT_EQ(no_screen_reason("", nullptr), "DISPLAY is empty");
    // An empty WAYLAND_DISPLAY counts as unset and adds nothing to the reason.
    EXPECT_EQ(no_screen_reason(":987", ""), "no X server answers at DISPLAY=:987");
    EXPECT_EQ(no_screen_reason(nullptr, "wayland-3"),
              "DISPLAY is not set, and no Wayland compositor at WAYLAND_DISPLAY=wayland-3");
    // What looking at the sockets found, where it found something.
    EXPECT_EQ(
        no_screen_reason(":5", nullptr, "no connection to the X server at DISPLAY=:5 can be made: Too many open files"),
        "no connection to the X server at DISPLAY=:5 can be made: Too many open files");
    // An empty X finding leaves the standard words in place, and the Wayland finding goes in
    // brackets after the name.
    EXPECT_EQ(no_screen_reason(nullptr, "w-1", "", "it hung up"),
              "DISPLAY is not set, and no Wayland compositor at WAYLAND_DISPLAY=w-1 (it hung up)");
    // With DISPLAY empty and no Wayland name, neither finding has a display to belong to, so both
    // are left out.
    EXPECT_EQ(no_screen_reason("", nullptr, "ignored", "ignored"), "DISPLAY is empty");
}

}  // namespace
