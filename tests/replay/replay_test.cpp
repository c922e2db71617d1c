// The recorded games replay exactly: the same seed, clock and input give
// the same grid at every check, the same exit, score and hiscore.txt. And a
// recording that differs from the game in any way is reported at the first
// pause where it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "screen/char_grid.h"
#include "tests/replay/replay_file.h"
#include "tests/replay/replayer.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> recording_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ZARNO_REPLAYS)) {
        if (entry.path().extension() == ".replay") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string path_of(const std::string& name) { return std::string(ZARNO_REPLAYS) + "/" + name + ".replay"; }

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// --- every committed recording

class Recorded : public testing::TestWithParam<std::string> {};

TEST_P(Recorded, ReplaysEveryChecksum) {
    const replay::Recording r = replay::read_file(path_of(GetParam()));
    // A check every so many pauses, all the way: none left out.
    ASSERT_EQ(r.checks.size(), static_cast<std::size_t>(r.final.pause / r.every));
    ASSERT_FALSE(r.events.empty());
    const replay::Outcome out = replay::play_back(r);
    EXPECT_TRUE(out.desync.empty()) << out.desync;
    EXPECT_EQ(out.pauses, r.final.pause);
}

TEST_P(Recorded, ReadsBackAsWritten) {
    const std::string text = file_text(path_of(GetParam()));
    EXPECT_EQ(replay::write(replay::read(text)), text);
}

INSTANTIATE_TEST_SUITE_P(Replays, Recorded, testing::ValuesIn(recording_names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The committed recordings show what their names say, as the screen showed
// it while they replayed.
TEST(Recordings, ShowWhatTheirNamesSay) {
    struct Case {
        const char* name;
        int highest_stage, tallies, quit_boxes, time_over_panels;
        bool new_high_score;  // and saved
    };
    const Case cases[] = {
        {"two_stages_then_quit", 3, 2, 1, 0, true},
        {"time_over", 1, 0, 0, 1, false},
        {"quit_declined_new_high_score", 2, 1, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const replay::Recording r = replay::read_file(path_of(c.name));
        const replay::Outcome out = replay::play_back(r);
        ASSERT_TRUE(out.desync.empty()) << out.desync;
        EXPECT_EQ(out.highest_stage, c.highest_stage);
        EXPECT_EQ(out.tallies, c.tallies);
        EXPECT_EQ(out.quit_boxes, c.quit_boxes);
        EXPECT_EQ(out.time_over_panels, c.time_over_panels);
        EXPECT_EQ(r.score == r.high_score, c.new_high_score);
        EXPECT_EQ(r.hiscore_after, "hi-score\r\n " + std::to_string(r.high_score) + "\r\n");
        if (c.new_high_score) {
            EXPECT_NE(r.hiscore_after, r.hiscore_before);
        }
        EXPECT_EQ(r.exit_code, 0);
    }
}

// --- a recording that does not match the game is caught

int desync_pause(const std::string& message) {
    const std::string lead = "desync at pause ";
    if (message.rfind(lead, 0) != 0) return 0;
    return static_cast<int>(std::strtol(message.c_str() + lead.size(), nullptr, 10));
}

std::size_t first_event(const replay::Recording& r, replay::EventKind kind, double after = 0) {
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        if (r.events[i].kind == kind && r.events[i].at > after) return i;
    }
    ADD_FAILURE() << "no such event";
    return 0;
}

// The first check at or after a time.
int check_after(const replay::Recording& r, double at) {
    for (const replay::Check& c : r.checks) {
        if (c.at >= at) return c.pause;
    }
    return r.final.pause;
}

TEST(Desync, ShowsAtTheFirstCheckAfterTheChange) {
    const replay::Recording recorded = replay::read_file(path_of("two_stages_then_quit"));
    // The first key the player pressed in play, a frame late; and the Y that
    // leaves the game, never typed: the Escape meant for the title answers
    // the quit box instead, and play goes on in stage 3.
    replay::Recording late = recorded;
    replay::Event& key = late.events[first_event(late, replay::EventKind::down)];
    const int late_at = check_after(recorded, key.at);
    key.at += 0.09;

    replay::Recording no_y = recorded;
    const std::size_t y = first_event(no_y, replay::EventKind::typed, recorded.events[2].at);
    ASSERT_EQ(no_y.events[y + 1].key, "y");
    no_y.events.erase(no_y.events.begin() + static_cast<std::ptrdiff_t>(y + 1));
    const int no_y_at = check_after(recorded, recorded.events[y + 1].at);

    // A checksum written wrong.
    replay::Recording wrong_sum = recorded;
    wrong_sum.checks[10].grid ^= 1;

    // The change shows at the first check after it, or (when the screen
    // looks the same for a moment either way) at the next.
    const struct {
        const char* what;
        const replay::Recording& r;
        int pause;
        std::vector<const char*> shows;
    } cases[] = {
        {"a key a frame late", late, late_at, {"grid checksum", "Stage 01"}},
        {"no Y in the quit box", no_y, no_y_at, {"the recording ended at pause", "Stage 03"}},
        {"a wrong checksum", wrong_sum, recorded.checks[10].pause, {"grid checksum"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const replay::Outcome out = replay::play_back(c.r);
        const int at = desync_pause(out.desync);
        EXPECT_GE(at, c.pause) << out.desync;
        EXPECT_LE(at, c.pause + recorded.every) << out.desync;
        EXPECT_EQ(at % recorded.every, 0) << out.desync;
        for (const char* part : c.shows) EXPECT_NE(out.desync.find(part), std::string::npos) << out.desync;
        // The grid as text, where it went wrong.
        EXPECT_NE(out.desync.find("the grid at that pause:\n"), std::string::npos) << out.desync;
        EXPECT_NE(out.desync.find(" Score  0000"), std::string::npos) << out.desync;
    }
    // A wrong checksum is wrong at its own pause, and nowhere before.
    EXPECT_EQ(desync_pause(replay::play_back(wrong_sum).desync), recorded.checks[10].pause);
}

TEST(Desync, OtherStartTimeIsAnotherGame) {
    // The start time seeds the scatter: a second later, the stage is laid
    // out otherwise, though the keys come at the same moments of play.
    replay::Recording r = replay::read_file(path_of("time_over"));
    r.start += 1.0;
    for (replay::Check& c : r.checks) c.at += 1.0;
    for (replay::Event& e : r.events) e.at += 1.0;
    r.final.at += 1.0;
    const replay::Outcome out = replay::play_back(r);
    EXPECT_GT(desync_pause(out.desync), 0) << out.desync;
    EXPECT_NE(out.desync.find("grid checksum"), std::string::npos) << out.desync;
}

TEST(Desync, TheEndLineAndTheSavedFileCount) {
    const replay::Recording recorded = replay::read_file(path_of("two_stages_then_quit"));
    const std::function<void(replay::Recording&)> changes[] = {
        [](replay::Recording& r) { r.score += 10; },
        [](replay::Recording& r) { r.high_score = 1000; },
        [](replay::Recording& r) { r.exit_code = 1; },
        [](replay::Recording& r) { r.hiscore_after = std::nullopt; },
        [](replay::Recording& r) { r.final.grid ^= 0x100; },
        [](replay::Recording& r) { r.final.pause += 1; },
    };
    for (const auto& change : changes) {
        replay::Recording r = recorded;
        change(r);
        const replay::Outcome out = replay::play_back(r);
        EXPECT_EQ(out.desync.rfind("desync", 0), 0u) << out.desync;
        EXPECT_NE(out.desync.find("the grid at the end:\n"), std::string::npos) << out.desync;
    }
}

TEST(Desync, AGameThatEndsEarlyOrGoesOnIsCaught) {
    const replay::Recording recorded = replay::read_file(path_of("time_over"));
    // The Escape on the title comes late: the program runs on past the
    // recording's end and is caught at the next check.
    replay::Recording late = recorded;
    late.events.back().at += 5.0;
    const replay::Outcome on = replay::play_back(late);
    EXPECT_GT(desync_pause(on.desync), recorded.final.pause) << on.desync;
    EXPECT_NE(on.desync.find("the recording ended at pause"), std::string::npos) << on.desync;

    // A recording that claims more checks than the game has pauses.
    replay::Recording longer = recorded;
    longer.checks.push_back({recorded.checks.back().pause + recorded.every, recorded.final.at, 0});
    const replay::Outcome ended = replay::play_back(longer);
    EXPECT_NE(ended.desync.find("but the recording goes on to a check at pause"), std::string::npos) << ended.desync;
}

// --- the format

TEST(ReplayFormat, ReadsEveryKindOfLine) {
    const std::string text =
        "# a note\n"
        "start 1000.500000\n"
        "hiscore \"hi-score\\r\\n 5\\r\\n\"\n"
        "every 7\n"
        "type 1000.501000 \"\\x1B\"\n"
        "type 1000.501000 \"\\\"\\\\\"\n"
        "down 1000.601000 space\n"
        "up 1000.701000 77\n"
        "check 7 1000.750000 00000000000000ff\n"
        "focus 1000.801000\n"
        "close 1000.801000\n"
        "final 9 1000.900000 ffffffffffffffff\n"
        "saved none\n"
        "end exit 0 score 20 high 30\n";
    const replay::Recording r = replay::read(text);
    EXPECT_EQ(r.notes, std::vector<std::string>{"a note"});
    EXPECT_EQ(r.start, 1000.5);
    EXPECT_EQ(r.hiscore_before, "hi-score\r\n 5\r\n");
    EXPECT_EQ(r.every, 7);
    ASSERT_EQ(r.events.size(), 6u);
    EXPECT_EQ(r.events[0].key, "\x1b");
    EXPECT_EQ(r.events[1].key, "\"\\");
    EXPECT_EQ(r.events[2].kind, replay::EventKind::down);
    EXPECT_EQ(r.events[2].scancode, 0x39);
    EXPECT_EQ(r.events[3].kind, replay::EventKind::up);
    EXPECT_EQ(r.events[3].scancode, 77);
    EXPECT_EQ(r.events[4].kind, replay::EventKind::focus_lost);
    EXPECT_EQ(r.events[5].kind, replay::EventKind::close);
    ASSERT_EQ(r.checks.size(), 1u);
    EXPECT_EQ(r.checks[0].grid, 0xffu);
    EXPECT_EQ(r.final.pause, 9);
    EXPECT_EQ(r.final.grid, ~std::uint64_t{0});
    EXPECT_EQ(r.hiscore_after, std::nullopt);
    EXPECT_EQ(r.score, 20);
    EXPECT_EQ(r.high_score, 30);
    // 77 is the right arrow, and is written so.
    std::string again = text;
    again.replace(again.find("up 1000.701000 77"), 17, "up 1000.701000 right");
    EXPECT_EQ(replay::write(r), again);
}

TEST(ReplayFormat, RejectsLinesItCannotRead) {
    const std::string head = "start 1000.000000\n";
    const std::string tail = "final 1 1000.010000 0000000000000000\nsaved none\nend exit 0 score 0 high 0\n";
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"every 25\n" + tail, "line 1: a recording begins with its start time"},
        {head + "down 1000.1 sideways\n" + tail, "line 2: not a key"},
        {head + "type 1000.1 \"open\n" + tail, "line 2: the text is not closed"},
        {head + "type 1000.2 \"a\"\ntype 1000.1 \"b\"\n" + tail, "line 3: an event before the one above it"},
        {head + "check 25 1000.1 1234\n" + tail, "line 2: a checksum has 16 hex digits"},
        {head + "jump 1000.1\n" + tail, "line 2: unknown line"},
        {head + "up 1000.1 left now\n" + tail, "line 2: more than expected"},
        {head + "end exit 0 score 0 high 0\ntype 1000.1 \" \"\n", "line 3: nothing may follow the end line"},
        {head, "no final check and end line"},
    };
    for (const auto& c : cases) {
        try {
            replay::read(c.text);
            ADD_FAILURE() << "read: " << c.text;
        } catch (const replay::FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(ReplayFormat, TimesReadBackAsWritten) {
    for (double t : {1000.0, 1000.001, 1083.641000000001, 4711.0909999999, 123456.789012}) {
        const double w = replay::written_time(t);
        EXPECT_NEAR(w, t, 5e-7);
        EXPECT_EQ(replay::written_time(w), w);
        EXPECT_EQ(std::strtod(replay::format_time(w).c_str(), nullptr), w);
    }
}

// --- the grid's checksum

TEST(GridChecksum, IsFnv1a64) {
    EXPECT_EQ(replay::fnv1a(""), 0xcbf29ce484222325u);
    EXPECT_EQ(replay::fnv1a("a"), 0xaf63dc4c8601ec8cu);
    EXPECT_EQ(replay::fnv1a("foobar"), 0x85944171f73967e8u);
}

// A grid with one text printed at a cell in these colours.
CharGrid grid_with(int row, int column, int foreground, int background, const char* text) {
    CharGrid grid;
    grid.move_cursor(row, column);
    grid.set_colours(foreground, background);
    grid.print(text, false);
    return grid;
}

TEST(GridChecksum, SeesEveryPartOfEveryCell) {
    const struct {
        const char* what;
        CharGrid grid;
    } cases[] = {
        {"blank", CharGrid{}},
        {"a code in the top left", grid_with(1, 1, 15, 0, "A")},
        {"a foreground in the middle", grid_with(15, 20, 14, 0, " ")},
        {"a background in the bottom right", grid_with(30, 40, 15, 1, " ")},
        {"two cells", grid_with(3, 4, 15, 0, "XY")},
        {"the same two swapped", grid_with(3, 4, 15, 0, "YX")},
    };
    std::vector<std::uint64_t> seen;
    for (const auto& c : cases) {
        const std::uint64_t sum = replay::grid_checksum(c.grid);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), sum), 0) << c.what;
        seen.push_back(sum);
    }
    // The same cells, the same sum.
    EXPECT_EQ(replay::grid_checksum(grid_with(3, 4, 15, 0, "XY")), seen[4]);
}

}  // namespace
