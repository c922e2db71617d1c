// Game controllers on SDL's dummy video driver: a virtual controller of
// SDL's own (SDL_JoystickAttachVirtualEx) is plugged in, its buttons and
// stick are set, and the game reads them the way it reads keys, through
// read_key, key_held and sleep_ms.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "screen/backend.h"
#include "screen/key_buffer.h"
#include "screen/screen.h"
#include "screen/sdl/controller.h"
#include "screen/sdl/sdl_screen.h"
#include "screens/quit_confirm.h"
#include "tests/support/sdl_screen_probe.h"

namespace {

using Keys = std::vector<std::string>;

const auto ext = extended_key;

Keys read_all() {
    Keys keys;
    for (std::string k = read_key(); !k.empty(); k = read_key()) keys.push_back(k);
    return keys;
}

// A virtual device: a controller SDL maps like any known one, or a joystick
// it has no mapping for.
class VirtualPad {
public:
    explicit VirtualPad(SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER, const char* name = "Test pad") {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = static_cast<Uint16>(type);
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        // Ids that no mapping in SDL's database is for: only its type makes
        // the device a controller SDL knows, or a joystick it does not.
        desc.vendor_id = 0x1234;
        desc.product_id = 0x5678;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) joystick_ = SDL_JoystickOpen(index);
        sleep_ms(20);  // the backend hears of it and opens it
    }
    ~VirtualPad() { unplug(); }
    bool plugged() const { return joystick_ != nullptr; }

    // Sets a button and lets the backend read it.
    void button(SDL_GameControllerButton b, bool down) {
        set_button(b, down);
        sleep_ms(5);
    }
    void set_button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void axis(SDL_GameControllerAxis a, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, a, value);
        sleep_ms(5);
    }
    void unplug() {
        if (!joystick_) return;
        // Device indices shift as devices go: this one's is looked up anew.
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        joystick_ = nullptr;
        sleep_ms(20);
    }

private:
    SDL_Joystick* joystick_ = nullptr;
};

class SdlController : public ::testing::Test {
protected:
    void SetUp() override { open(); }
    void TearDown() override { close_sdl_screen(); }

    static void open() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The dummy driver gives its window no keyboard focus, and SDL drops
        // controller input for an application without it.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        use_sdl_screen();
        open_screen(false);
        set_grid(40, 30);
        sleep_ms(20);
        read_all();
        services().held.clear();
    }
};

// --- one button, one key -------------------------------------------------

struct ButtonCase {
    const char* name;
    SDL_GameControllerButton button;
    Keys typed;
    int held;  // the scancode held while the button is down, or -1
};

const ButtonCase button_cases[] = {
    {"south is space", SDL_CONTROLLER_BUTTON_A, {" "}, 57},
    {"east is Escape", SDL_CONTROLLER_BUTTON_B, {"\x1b"}, 1},
    {"back is Escape", SDL_CONTROLLER_BUTTON_BACK, {"\x1b"}, 1},
    {"north types Y", SDL_CONTROLLER_BUTTON_Y, {"Y"}, 21},
    {"start types a space and holds none", SDL_CONTROLLER_BUTTON_START, {" "}, -1},
    {"d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, {ext(72)}, 72},
    {"d-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, {ext(80)}, 80},
    {"d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, {ext(75)}, 75},
    {"d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {ext(77)}, 77},
    {"west is nothing", SDL_CONTROLLER_BUTTON_X, {}, -1},
    {"a shoulder is nothing", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}, -1},
};

// Every scancode a button could hold.
const int game_scancodes[] = {1, 21, 57, 72, 75, 77, 80};

TEST_F(SdlController, EachButtonTypesAndHoldsItsKey) {
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    for (const ButtonCase& c : button_cases) {
        SCOPED_TRACE(c.name);
        pad.button(c.button, true);
        for (int scancode : game_scancodes) EXPECT_EQ(key_held(scancode), scancode == c.held) << scancode;
        EXPECT_EQ(read_all(), c.typed);
        pad.button(c.button, false);
        for (int scancode : game_scancodes) EXPECT_FALSE(key_held(scancode)) << scancode << " after release";
        EXPECT_EQ(read_all(), Keys{}) << "a release types nothing";
    }
}

TEST_F(SdlController, ButtonsAreSeenDuringAPause) {
    VirtualPad pad;
    pad.set_button(SDL_CONTROLLER_BUTTON_A, true);
    sleep_ms(50);
    // Straight from the services, without the pump that read_key does.
    Services& s = services();
    ASSERT_EQ(s.keys.size(), 1u);
    EXPECT_EQ(s.keys.pop(), " ");
    EXPECT_TRUE(s.held.query(57, clock_seconds()));
}

// --- the left stick --------------------------------------------------------

struct StickCase {
    const char* name;
    std::vector<std::pair<SDL_GameControllerAxis, Sint16>> moves;
    Keys typed;
    std::vector<int> held;  // arrows held after the moves
};

const StickCase stick_cases[] = {
    {"left", {{SDL_CONTROLLER_AXIS_LEFTX, -32768}}, {ext(75)}, {75}},
    {"right", {{SDL_CONTROLLER_AXIS_LEFTX, 32767}}, {ext(77)}, {77}},
    {"up", {{SDL_CONTROLLER_AXIS_LEFTY, -32768}}, {ext(72)}, {72}},
    {"down", {{SDL_CONTROLLER_AXIS_LEFTY, 32767}}, {ext(80)}, {80}},
    {"a diagonal holds two",
     {{SDL_CONTROLLER_AXIS_LEFTX, 30000}, {SDL_CONTROLLER_AXIS_LEFTY, 30000}},
     {ext(77), ext(80)},
     {77, 80}},
    {"a small push holds nothing", {{SDL_CONTROLLER_AXIS_LEFTX, stick_press_distance - 1000}}, {}, {}},
    {"between release and press distances it stays held",
     {{SDL_CONTROLLER_AXIS_LEFTX, -32768}, {SDL_CONTROLLER_AXIS_LEFTX, -(stick_release_distance + 1000)}},
     {ext(75)},
     {75}},
    {"nearer than the release distance it lets go",
     {{SDL_CONTROLLER_AXIS_LEFTX, -32768}, {SDL_CONTROLLER_AXIS_LEFTX, -(stick_release_distance - 1000)}},
     {ext(75)},
     {}},
    {"a flick across the centre holds only the new side",
     {{SDL_CONTROLLER_AXIS_LEFTX, -32768}, {SDL_CONTROLLER_AXIS_LEFTX, 32767}},
     {ext(75), ext(77)},
     {77}},
    {"the right stick is nothing", {{SDL_CONTROLLER_AXIS_RIGHTX, -32768}}, {}, {}},
};

TEST_F(SdlController, LeftStickHoldsTheArrows) {
    for (const StickCase& c : stick_cases) {
        SCOPED_TRACE(c.name);
        VirtualPad pad;
        for (const auto& [axis, value] : c.moves) pad.axis(axis, value);
        EXPECT_EQ(read_all(), c.typed);
        for (int arrow : {72, 75, 77, 80}) {
            services().held.query(arrow, clock_seconds());  // forget a tap: what is down now counts
            const bool want = std::find(c.held.begin(), c.held.end(), arrow) != c.held.end();
            EXPECT_EQ(services().held.query(arrow, clock_seconds()), want) << arrow;
        }
    }
}

TEST_F(SdlController, DpadAndStickHoldingOneArrowLetGoTogether) {
    VirtualPad pad;
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    key_held(75);  // the tap
    EXPECT_TRUE(key_held(75)) << "the stick still holds it";
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    key_held(75);
    EXPECT_FALSE(key_held(75));
}

// --- coming and going --------------------------------------------------------

// Controller events do not come through the X connection that the display
// sleeps on: SDL must be asked for them often while one is plugged in, and
// now and then for one to be plugged in.
TEST_F(SdlController, SleepsShortWhileAControllerIsOpen) {
    EXPECT_EQ(sdl_screen_stats().controllers, 0);
    EXPECT_DOUBLE_EQ(sdl_screen_stats().longest_sleep_without_pump, 1.0);
    {
        VirtualPad pad;
        VirtualPad another;
        EXPECT_EQ(sdl_screen_stats().controllers, 2);
        EXPECT_DOUBLE_EQ(sdl_screen_stats().longest_sleep_without_pump, 0.025);
        pad.unplug();
        EXPECT_EQ(sdl_screen_stats().controllers, 1);
        EXPECT_DOUBLE_EQ(sdl_screen_stats().longest_sleep_without_pump, 0.025);
    }
    EXPECT_EQ(sdl_screen_stats().controllers, 0);
    EXPECT_DOUBLE_EQ(sdl_screen_stats().longest_sleep_without_pump, 1.0);
}

TEST_F(SdlController, UnpluggedWhileHeldLetsGo) {
    VirtualPad pad;
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_TRUE(key_held(57));
    EXPECT_TRUE(key_held(77));
    pad.unplug();
    EXPECT_FALSE(key_held(57));
    EXPECT_FALSE(key_held(77));
    read_all();
    // Plugged in again, it works again.
    VirtualPad again;
    again.button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(read_all(), Keys{"\x1b"});
}

TEST_F(SdlController, ControllerPluggedInBeforeTheStartPlays) {
    close_sdl_screen();
    // SDL's joystick subsystem up before the game's display, so that the
    // virtual controller is there when the game starts.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    open();
    EXPECT_EQ(sdl_screen_stats().controllers, 1);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(key_held(57));
    EXPECT_EQ(read_all(), Keys{" "});
}

TEST_F(SdlController, FocusChangeLetsGoOfControllerKeysToo) {
    VirtualPad pad;
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_TRUE(key_held(57));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = SDL_GetWindowID(sdl_screen_window());
    SDL_PushEvent(&e);
    EXPECT_FALSE(key_held(57));
    EXPECT_FALSE(key_held(80));
    read_all();
    // Let go and pressed again, the button counts again.
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(key_held(57));
    EXPECT_EQ(read_all(), Keys{" "});
}

TEST_F(SdlController, JoystickWithoutMappingIsIgnoredWithOneLine) {
    testing::internal::CaptureStderr();
    VirtualPad stick(SDL_JOYSTICK_TYPE_UNKNOWN, "Mystery stick");
    ASSERT_TRUE(stick.plugged()) << SDL_GetError();
    stick.button(SDL_CONTROLLER_BUTTON_A, true);
    stick.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no controller mapping for \"Mystery stick\""), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(key_held(57));
    EXPECT_FALSE(key_held(75));
    EXPECT_EQ(read_all(), Keys{});
}

TEST_F(SdlController, MappingFromTheEnvironmentMakesAJoystickAController) {
    // The unknown stick's guid, given a mapping in SDL_GAMECONTROLLERCONFIG
    // (its button 3 as south) before the display opens.
    std::string guid(33, '\0');
    {
        VirtualPad probe(SDL_JOYSTICK_TYPE_UNKNOWN, "Mapped stick");
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(0), guid.data(), static_cast<int>(guid.size()));
        guid.resize(guid.find('\0'));
    }
    close_sdl_screen();
    setenv("SDL_GAMECONTROLLERCONFIG", (guid + ",Mapped stick,a:b3,platform:Linux,").c_str(), 1);
    open();
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    testing::internal::CaptureStderr();
    VirtualPad stick(SDL_JOYSTICK_TYPE_UNKNOWN, "Mapped stick");
    stick.button(static_cast<SDL_GameControllerButton>(3), true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(key_held(57));
    EXPECT_EQ(read_all(), Keys{" "});
}

// --- a screen of the game, answered from the controller ------------------------

TEST_F(SdlController, QuitBoxIsAnsweredFromTheController) {
    struct Answer {
        SDL_GameControllerButton button;
        std::int32_t escape_flag;
    };
    for (const Answer& a : {Answer{SDL_CONTROLLER_BUTTON_Y, -1}, Answer{SDL_CONTROLLER_BUTTON_B, 0}}) {
        SCOPED_TRACE(a.button);
        VirtualPad pad;
        // A space and a d-pad push first: the box reads them and stays up.
        pad.button(SDL_CONTROLLER_BUTTON_A, true);
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
        pad.button(a.button, true);
        GameState state{};
        std::int32_t escape_flag = 7;
        quit_confirmation(state, escape_flag);
        EXPECT_EQ(escape_flag, a.escape_flag);
        EXPECT_EQ(read_all(), Keys{});
    }
}

}  // namespace
