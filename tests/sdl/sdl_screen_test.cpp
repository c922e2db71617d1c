// The SDL backend on SDL's dummy video driver. Every test pushes real SDL
// events into SDL's queue and reads them back the way the game does, through
// read_key, key_held and sleep_ms.
#include "screen/sdl/sdl_screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "screen/backend.h"
#include "screen/bell_tone.h"
#include "screen/key_buffer.h"
#include "screen/letterbox.h"
#include "screen/palette.h"
#include "screen/screen.h"
#include "screen/sdl/input.h"
#include "screen/sdl/video.h"
#include "tests/support/sdl_screen_probe.h"

namespace {

using Keys = std::vector<std::string>;

const auto ext = extended_key;

// The pressed or released state follows from the type, so the two fields cannot disagree.
SDL_Event key_event(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, Uint8 repeat) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
// number on failure. A failed ASSERT leaves this helper, not the test that called it. The event
// stays in SDL's queue until the backend pumps.
void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// A repeat of 1 marks the key-down events that the keyboard sends while a key stays down.
void down(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    push(key_event(SDL_KEYDOWN, sc, sym, mod, repeat));
}
void up(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE) { push(key_event(SDL_KEYUP, sc, sym, mod, 0)); }

// The event's text is a fixed array: SDL_strlcpy cuts longer text to fit and ends it with a zero.
void text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    push(e);
}

void window_event(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    e.window.windowID = SDL_GetWindowID(sdl_screen_window());
    push(e);
}

// A key press as SDL reports it: the key, its text (if any), the release.
void press(SDL_Scancode sc, SDL_Keycode sym, const char* typed = nullptr, Uint16 mod = KMOD_NONE) {
    // The text falls between press and release, as it does at a real keyboard. Keys that type no
    // character, such as arrows, pass no text.
    down(sc, sym, mod);
    if (typed) text(typed);
    up(sc, sym, mod);
}

// An empty string from read_key means that nothing waits. The first call also pumps SDL's queue,
// so events pushed just before are included.
Keys read_all() {
    Keys keys;
    for (std::string k = read_key(); !k.empty(); k = read_key()) keys.push_back(k);
    return keys;
}

// Gives each test a freshly opened 40 by 30 window with no keys waiting or held, and closes it
// afterwards, even when a test stops at a failed ASSERT. Events pushed by a test take effect at
// its next read_key, key_held or sleep_ms.
class SdlScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before opening, because SDL picks its drivers when its subsystems start.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        open();
    }
    void TearDown() override { close_sdl_screen(); }

    // Apart from SetUp so that a test can close the screen, change the environment and open it
    // again.
    static void open() {
        use_sdl_screen();
        open_screen(false);
        set_grid(40, 30);
        hide_pointer();
        // The order matters: the pause takes in the new window's own events, read_all throws away
        // any keys they made, and the held keys are cleared last because read_all pumps too and
        // could mark some.
        sleep_ms(20);  // whatever SDL said about the new window
        read_all();
        services().held.clear();
    }
};

// --- keys for read_key -------------------------------------------------

struct TypedCase {
    const char* name;
    // A plain function pointer, which lambdas without captures convert to. It pushes events and
    // leaves the reading to the test.
    void (*events)();
    Keys expected;
};

// A key that types a character sends both a key-down and a text event, yet one key is expected, so
// it has to come from the text; arrows, Escape and the like have to come from the key-down. Text
// is turned into code page 437, where e acute is 0x82 and u umlaut 0x81.
const TypedCase typed_cases[] = {
    {"letter typed once", [] { press(SDL_SCANCODE_A, SDLK_a, "a"); }, {"a"}},
    {"capital with shift", [] { press(SDL_SCANCODE_A, SDLK_a, "A", KMOD_LSHIFT); }, {"A"}},
    {"space", [] { press(SDL_SCANCODE_SPACE, SDLK_SPACE, " "); }, {" "}},
    {"e acute is 130", [] { press(SDL_SCANCODE_2, 0xE9, "\u00e9"); }, {"\x82"}},
    {"several characters of one text", [] { text("Y\u00fc"); }, {"Y", "\x81"}},
    {"no-break space is 255", [] { text("\u00a0"); }, {"\xff"}},
    // A typed arrow or note is no control key: it must not end the title as Escape would.
    {"typed pictures of control codes are no keys", [] { text("\u2190\u266a\u25d8"); }, {}},
    {"character outside code page 437 is dropped", [] { text("\u20ac"); }, {}},
    {"escape", [] { press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE); }, {"\x1b"}},
    {"enter", [] { press(SDL_SCANCODE_RETURN, SDLK_RETURN); }, {"\r"}},
    {"keypad enter", [] { press(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER); }, {"\r"}},
    {"backspace", [] { press(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE); }, {"\b"}},
    {"tab", [] { press(SDL_SCANCODE_TAB, SDLK_TAB); }, {"\t"}},
    {"up", [] { press(SDL_SCANCODE_UP, SDLK_UP); }, {ext(72)}},
    {"down", [] { press(SDL_SCANCODE_DOWN, SDLK_DOWN); }, {ext(80)}},
    {"left", [] { press(SDL_SCANCODE_LEFT, SDLK_LEFT); }, {ext(75)}},
    {"right", [] { press(SDL_SCANCODE_RIGHT, SDLK_RIGHT); }, {ext(77)}},
    {"home", [] { press(SDL_SCANCODE_HOME, SDLK_HOME); }, {ext(71)}},
    {"end", [] { press(SDL_SCANCODE_END, SDLK_END); }, {ext(79)}},
    {"page up", [] { press(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP); }, {ext(73)}},
    {"page down", [] { press(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN); }, {ext(81)}},
    {"insert", [] { press(SDL_SCANCODE_INSERT, SDLK_INSERT); }, {ext(82)}},
    {"delete", [] { press(SDL_SCANCODE_DELETE, SDLK_DELETE); }, {ext(83)}},
    {"F1", [] { press(SDL_SCANCODE_F1, SDLK_F1); }, {ext(59)}},
    {"F10", [] { press(SDL_SCANCODE_F10, SDLK_F10); }, {ext(68)}},
    {"F11", [] { press(SDL_SCANCODE_F11, SDLK_F11); }, {ext(133)}},
    {"F12", [] { press(SDL_SCANCODE_F12, SDLK_F12); }, {ext(134)}},
    {"keypad 8 without num lock is up", [] { press(SDL_SCANCODE_KP_8, SDLK_KP_8); }, {ext(72)}},
    {"keypad 4 with num lock types 4", [] { press(SDL_SCANCODE_KP_4, SDLK_KP_4, "4", KMOD_NUM); }, {"4"}},
    {"a shift alone is no key", [] { press(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT); }, {}},
    {"held arrow repeats",
     [] {
         // One press and two repeats make three keys; the release adds none.
         down(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
         down(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, 1);
         down(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, 1);
         up(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
     },
     {ext(77), ext(77), ext(77)}},
    {"held letter repeats as text",
     [] {
         // Two key-downs, two texts and two keys: counting the key-downs as well would give four.
         down(SDL_SCANCODE_X, SDLK_x);
         text("x");
         down(SDL_SCANCODE_X, SDLK_x, KMOD_NONE, 1);
         text("x");
         up(SDL_SCANCODE_X, SDLK_x);
     },
     {"x", "x"}},
    {"alt+enter is not a key", [] { press(SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr, KMOD_LALT); }, {}},
};

TEST_F(SdlScreen, TranslatesTypedKeys) {
    for (const TypedCase& c : typed_cases) {
        SCOPED_TRACE(c.name);
        c.events();
        EXPECT_EQ(read_all(), c.expected);
        // Alt+Enter toggled: back to the window for the next case.
        if (sdl_screen_stats().full_screen) press(SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr, KMOD_LALT);
        // Besides emptying the buffer, this pumps the Alt+Enter just pushed, so the window is back
        // before the next case begins.
        read_all();
    }
}

TEST_F(SdlScreen, CloseRequestIsAKeyAndTheWindowStays) {
    // Closing the last window makes SDL send both a close event and SDL_QUIT. Each is expected to
    // become a key of its own, so two are read.
    window_event(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_EQ(read_all(), (Keys{ext(107), ext(107)}));

    // Still running: the window shows new cells and keys still arrive.
    const auto before = sdl_screen_stats().presents;
    print_text("still here", false);
    sleep_ms(40);
    // One print makes one present, which sleep_ms does by itself: no key was read in between.
    EXPECT_EQ(sdl_screen_stats().presents, before + 1);
    ASSERT_NE(sdl_screen_window(), nullptr);
    press(SDL_SCANCODE_N, SDLK_n, "n");
    EXPECT_EQ(read_all(), Keys{"n"});
}

// --- held keys -----------------------------------------------------------

struct HeldCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    // The number key_held is asked for. Several SDL keys can share one, as left and keypad 4 share
    // 75.
    int pc;
};

// The keypad digits are held as arrows with num lock on or off, although with num lock on they
// type digits for read_key.
const HeldCase held_cases[] = {
    {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 75},
    {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, 77},
    {"up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, 72},
    {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, 80},
    {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, 57},
    {"keypad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE, 75},
    {"keypad 6", SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NONE, 77},
    {"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, 72},
    {"keypad 2", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NONE, 80},
    {"keypad 4 num lock", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM, 75},
    {"keypad 6 num lock", SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NUM, 77},
    {"keypad 8 num lock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, 72},
    {"keypad 2 num lock", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NUM, 80},
    {"A", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, 30},
    {"Z", SDL_SCANCODE_Z, SDLK_z, KMOD_NONE, 44},
    {"Y", SDL_SCANCODE_Y, SDLK_y, KMOD_NONE, 21},
    {"1", SDL_SCANCODE_1, SDLK_1, KMOD_NONE, 2},
    {"0", SDL_SCANCODE_0, SDLK_0, KMOD_NONE, 11},
    {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 1},
    {"enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 28},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, 88},
};

TEST_F(SdlScreen, HeldKeysByPcScancode) {
    for (const HeldCase& c : held_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(key_held(c.pc));
        down(c.scancode, c.sym, c.mod);
        EXPECT_TRUE(key_held(c.pc));
        // The first query might be answered by a remembered tap; the second shows that the key
        // itself is down.
        EXPECT_TRUE(key_held(c.pc)) << "still down";
        down(c.scancode, c.sym, c.mod, 1);  // a repeat changes nothing
        up(c.scancode, c.sym, c.mod);
        // The repeat and the release are pumped together here. Had the repeat counted as a new
        // press, it would be remembered as a tap and this query would be true.
        EXPECT_FALSE(key_held(c.pc));
        // Throws away what the case typed, so that keys do not pile up from one case to the next.
        read_all();
    }
}

TEST_F(SdlScreen, OnlyTheHeldKeyIsHeld) {
    down(SDL_SCANCODE_KP_4, SDLK_KP_4);
    // Keypad 4 must hold left and nothing else: not the other arrows, space or the number next to
    // its own.
    for (int pc : {77, 72, 80, 57, 76}) EXPECT_FALSE(key_held(pc)) << pc;
    EXPECT_TRUE(key_held(75));
    // 128 does not fit in the seven bits of a PC scancode; asking for it must simply give false.
    EXPECT_FALSE(key_held(128));
}

TEST_F(SdlScreen, TapBetweenTwoQueriesIsReportedOnce) {
    down(SDL_SCANCODE_SPACE, SDLK_SPACE);
    text(" ");
    up(SDL_SCANCODE_SPACE, SDLK_SPACE);
    // This query pumps all three events, so the key is already up when it is answered. The press
    // is remembered and reported once, which lets a tap shorter than a pass of the game still
    // count; the next query finds nothing.
    EXPECT_TRUE(key_held(57));
    EXPECT_FALSE(key_held(57));
    EXPECT_EQ(read_all(), Keys{" "});
}

// A tap on a screen that asks for no held keys, such as the title, is
// forgotten by the time play asks.
TEST_F(SdlScreen, StaleTapIsForgotten) {
    down(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    up(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    // Forty rounds of 10 ms let 400 ms pass. read_key pumps the tap in the first round, but
    // nothing asks for held keys, so the tap grows old unreported.
    for (int i = 0; i < 40; ++i) {
        read_key();
        sleep_ms(10);
    }
    EXPECT_FALSE(key_held(77));
}

TEST_F(SdlScreen, FocusChangeForgetsHeldKeys) {
    // A key let go while another window has the focus sends its release there, so without this
    // forgetting it would stay held. All three events are pumped at once, so the remembered
    // presses must go as well as the held state.
    for (SDL_WindowEventID focus : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SCOPED_TRACE(focus);
        down(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
        down(SDL_SCANCODE_SPACE, SDLK_SPACE);
        window_event(focus);
        EXPECT_FALSE(key_held(77));
        EXPECT_FALSE(key_held(57));
        read_all();
    }
}

TEST_F(SdlScreen, AltEnterTogglesFullScreenAndQueuesNothing) {
    ASSERT_FALSE(sdl_screen_stats().full_screen);
    // Alt goes down as an event of its own and is still in Enter's modifiers, as at a real
    // keyboard. 28 is Enter's scancode.
    down(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT);
    down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    EXPECT_FALSE(key_held(28)) << "its Enter is not the game's";
    up(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    up(SDL_SCANCODE_LALT, SDLK_LALT);
    EXPECT_EQ(read_all(), Keys{});
    EXPECT_TRUE(sdl_screen_stats().full_screen);

    // The way back uses the other Enter and the other Alt, so that both of each are covered.
    press(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, nullptr, KMOD_RALT);
    EXPECT_EQ(read_all(), Keys{});
    EXPECT_FALSE(sdl_screen_stats().full_screen);
}

// --- the keyboard buffer --------------------------------------------------

TEST_F(SdlScreen, SixteenthKeyDropsTheOldest) {
    // All 20 texts are pushed before anything is read, and the buffer holds 15. The first five, a
    // to e, are pushed out, and substr(5) starts the expected keys at f.
    const std::string letters = "abcdefghijklmnopqrst";  // 20 keys
    for (char c : letters) {
        const char typed[2] = {c, 0};
        text(typed);
    }
    Keys expected;
    for (char c : letters.substr(5)) expected.emplace_back(1, c);
    EXPECT_EQ(read_all(), expected);
}

// Runs on SDL's timer thread while the test is inside sleep_ms. Returning 0 keeps the timer from
// firing again.
Uint32 push_from_timer(Uint32, void*) {
    SDL_Event e = key_event(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, 0);
    SDL_PushEvent(&e);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    SDL_strlcpy(t.text.text, "q", sizeof t.text.text);
    SDL_PushEvent(&t);
    return 0;
}

TEST_F(SdlScreen, SleepKeepsReadingTheKeyboard) {
    const double start = clock_seconds();
    const SDL_TimerID timer = SDL_AddTimer(20, push_from_timer, nullptr);
    ASSERT_NE(timer, 0) << SDL_GetError();
    sleep_ms(80);
    // The millisecond below 80 allows for clock rounding.
    EXPECT_GE(clock_seconds() - start, 0.079) << "a key does not cut the pause short";
    // Straight from the services, without the pump that read_key does.
    Services& s = services();
    ASSERT_EQ(s.keys.size(), 2u);
    EXPECT_EQ(s.keys.pop(), ext(77));
    EXPECT_EQ(s.keys.pop(), "q");
    // The timer pushed no release, so right is still down.
    EXPECT_TRUE(s.held.query(77));
}

// --- the picture ------------------------------------------------------------

TEST_F(SdlScreen, PresentsOnlyWhenTheCellsChanged) {
    const double interval = sdl_screen_stats().refresh_interval;
    ASSERT_GT(interval, 0);
    // Lets a present still owed from opening the window happen before the count is taken.
    sleep_ms(30);
    const auto base = sdl_screen_stats().presents;

    sleep_ms(30);
    EXPECT_EQ(read_key(), "");
    EXPECT_FALSE(key_held(57));
    EXPECT_EQ(sdl_screen_stats().presents, base) << "nothing changed";

    move_cursor(5, 5);
    print_text("A", false);
    sleep_ms(30);
    EXPECT_EQ(sdl_screen_stats().presents, base + 1);

    // Printing moved the cursor on, so it is set back to print over the same cell.
    move_cursor(5, 5);
    print_text("A", false);  // the same cell as it was
    sleep_ms(30);
    EXPECT_EQ(sdl_screen_stats().presents, base + 1);

    // The system may have lost the window's contents, so an exposed window is presented again
    // although no cell changed.
    window_event(SDL_WINDOWEVENT_EXPOSED);
    sleep_ms(30);
    EXPECT_EQ(sdl_screen_stats().presents, base + 2) << "exposed";

    // Two changes within one refresh: the second waits for the next one.
    print_text("B", false);
    EXPECT_FALSE(key_held(57));
    const auto stats = sdl_screen_stats();
    EXPECT_EQ(stats.presents, base + 3) << "shown from key_held";
    print_text("C", false);
    EXPECT_EQ(read_key(), "");
    // On a slow machine the interval may already be over, and C may then rightly have been shown.
    // The count is checked only while the last present is still recent.
    if (clock_seconds() - sdl_screen_stats().last_present_end < interval) {
        EXPECT_EQ(sdl_screen_stats().presents, base + 3) << "too soon after the last";
    }
    // A long pause, so that a present held up a while by a busy machine still
    // falls in its first half: shown once the display refreshed, not at the end.
    const double sleep_start = clock_seconds();
    sleep_ms(1000);
    EXPECT_EQ(sdl_screen_stats().presents, base + 4) << "shown once the display refreshed";
    // Timed from before the pause, so a present put off until the end of the second would fail
    // here even though the count above is right.
    EXPECT_LT(sdl_screen_stats().last_present_end - sleep_start, 0.5) << "during the pause, not after it";
}

TEST_F(SdlScreen, PictureShowsTheCellsInPaletteColours) {
    // Light red on blue, two palette entries that differ from each other and from black.
    set_colours(12, 1);
    move_cursor(1, 1);
    print_text("\xdb ", false);  // a full block, then a blank on blue
    sleep_ms(30);
    SDL_Renderer* renderer = SDL_GetRenderer(sdl_screen_window());
    ASSERT_NE(renderer, nullptr);
    int w = 0, h = 0;
    ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &w, &h), 0);
    // 40 columns and 30 rows of 8 by 8 pixels give 320 by 240, one output pixel to each picture
    // pixel, so cell positions can be used directly below.
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
    std::vector<Uint32> pixels(static_cast<std::size_t>(w * h));
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4), 0)
        << SDL_GetError();
    // Sets the alpha bits, so that whatever alpha the renderer reads back has no part in the
    // comparison.
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * w + x)] | 0xFF000000u; };
    EXPECT_EQ(at(0, 0), argb_of(12));
    EXPECT_EQ(at(7, 7), argb_of(12));
    EXPECT_EQ(at(8, 0), argb_of(1));
    EXPECT_EQ(at(15, 7), argb_of(1));
    EXPECT_EQ(at(16, 0), argb_of(0));
    EXPECT_EQ(at(0, 8), argb_of(0));
}

// The game seeds its numbers before it opens the display; the display's
// services must draw from that seeded generator, so that every run of the
// game is not the same game.
TEST(SdlSeed, SeedGivenBeforeTheDisplayOpensIsKept) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::array<double, 2> first{};
    for (const int seed : {4711, 4712}) {
        // Before use_sdl_screen on purpose: a display that brought a generator of its own would
        // lose this seed.
        seed_random(seed);
        use_sdl_screen();
        open_screen(false);
        // A generator apart from the game's, given the same seed; its first number is what the
        // game must draw first.
        StandardRandom expected;
        expected.seed(seed);
        const double drawn = random_unit();
        EXPECT_EQ(drawn, expected.next()) << "seed " << seed;
        first[seed - 4711] = drawn;
        close_sdl_screen();
    }
    // Equal numbers for both seeds would also pass the check in the loop if the generator ignored
    // its seed.
    EXPECT_NE(first[0], first[1]);
}

// The video starts without the locale's compose table (the game's keys are
// never composed), but the player's own choice of table stays, and nothing
// of the game's is left in the environment.
TEST(SdlStart, LeavesThePlayersComposeTableAlone) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Null stands for a variable that is not set. The cast gives the list a single element type,
    // which a bare nullptr beside string literals would not.
    for (const char* players : {static_cast<const char*>(nullptr), "/home/player/.XCompose", ""}) {
        if (players) {
            setenv("XCOMPOSEFILE", players, 1);
        } else {
            unsetenv("XCOMPOSEFILE");
        }
        use_sdl_screen();
        open_screen(false);
        // Read while the screen is still open, so a value put back only at closing would be
        // noticed.
        const char* after = std::getenv("XCOMPOSEFILE");
        if (players) {
            EXPECT_STREQ(after, players);
        } else {
            EXPECT_EQ(after, nullptr) << after;
        }
        close_sdl_screen();
    }
    // The environment belongs to the whole process, so later tests would otherwise inherit the
    // last value.
    unsetenv("XCOMPOSEFILE");
}

// The window places the picture by the one letterbox (tested in
// tests/letterbox_test.cpp); here only that SDL's rectangle carries it.
TEST(SdlPicturePlace, IsTheLetterboxAsAnSdlRectangle) {
    for (const auto& [w, h] : {std::pair{320, 240}, {1000, 700}, {639, 479}, {321, 900}, {200, 100}}) {
        const SDL_Rect r = picture_place(w, h);
        const Letterbox box = letterbox(w, h);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{box.left, box.top, box.width, box.height}))
            << w << "x" << h;
    }
    // One place worked out by hand: 1000 by 700 has room for twice 320 by 240 but not three times,
    // as 720 lines are too many. The rest is halved: (1000 - 640) / 2 = 180 and (700 - 480) / 2 =
    // 110.
    const SDL_Rect r = picture_place(1000, 700);
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{180, 110, 640, 480}));
}

TEST(SdlTitle, FileNameWithoutDirectoryOrExtension) {
    EXPECT_EQ(program_title("zarnow"), "zarnow");
    EXPECT_EQ(program_title("/usr/games/zarno"), "zarno");
    // The dot in the directory's name must not be taken for the start of the extension, nor may a
    // leading dot, as in the next case.
    EXPECT_EQ(program_title("./build.1/zarnow.exe"), "zarnow");
    EXPECT_EQ(program_title(".hidden"), ".hidden");
}

// --- the bell ---------------------------------------------------------------

// A tone's bytes on the bell's device: 16-bit samples at 48 kHz.
constexpr std::uint32_t tone_bytes = 48000 * bell_tone_ms / 1000 * 2;

TEST_F(SdlScreen, BellQueuesAToneAndTheGameGoesOn) {
    EXPECT_FALSE(sdl_screen_stats().bell_device) << "opened at the first bell, not before";
    print_text("\a", false);
    ASSERT_TRUE(sdl_screen_stats().bell_device);
    EXPECT_GT(sdl_screen_stats().bell_queued_bytes, 0u);
    // An upper bound and not an exact count, since the device may already have taken part of the
    // tone.
    EXPECT_LE(sdl_screen_stats().bell_queued_bytes, tone_bytes);
    EXPECT_EQ(read_cell(1, 1), 32) << "code 7 draws nothing";
    // Each bell queues its own tone: the device plays no more than a
    // buffer of the first in the meantime.
    print_text("\a", false);
    // More than one tone's bytes can be queued only if the second was added behind the first.
    EXPECT_GT(sdl_screen_stats().bell_queued_bytes, tone_bytes);
}

// SetUp has already opened with the dummy audio driver, so the screen is closed and opened again
// under a driver name SDL does not have. The next test's SetUp overwrites the variable. Keys must
// still work after the failed bells.
TEST_F(SdlScreen, BellWithoutAudioDeviceIsSilent) {
    close_sdl_screen();
    setenv("SDL_AUDIODRIVER", "no-such-audio", 1);
    open();
    print_text("\a\a", false);
    sleep_ms(10);
    EXPECT_FALSE(sdl_screen_stats().bell_device);
    press(SDL_SCANCODE_A, SDLK_a, "a");
    EXPECT_EQ(read_all(), Keys{"a"});
}

}  // namespace

// --- key_wait_ms: a quiet wait for a key sleeps until the key comes -----

TEST_F(SdlScreen, QuietKeyWaitLastsUntilAKeyArrives) {
    sleep_ms(10);  // nothing happens after this pause
    const double start = clock_seconds();
    std::thread typist([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        text("q");  // SDL_PushEvent may be called from any thread
    });
    // Asked for 10 ms, but with nothing changed since the last pause it is expected to sleep on
    // until the key comes, some 300 ms later.
    key_wait_ms(10);
    const double waited = clock_seconds() - start;
    // Joined before the checks: a std::thread destroyed while still joinable ends the program.
    typist.join();
    EXPECT_GE(waited, 0.29) << "returned before the key came";
    EXPECT_EQ(read_key(), "q");
}

TEST_F(SdlScreen, KeyWaitAfterAChangeIsAPlainPause) {
    sleep_ms(10);
    // The changed cell is the one difference from the test above. It makes the wait end after its
    // 10 ms without a key, where a quiet wait would go on.
    print_text("x", false);
    const double start = clock_seconds();
    key_wait_ms(10);
    EXPECT_GE(clock_seconds() - start, 0.0095);
    EXPECT_EQ(read_key(), "") << "no key came, and the pause ended all the same";
}
