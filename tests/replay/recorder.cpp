// zarno_record: plays one seeded game on the headless screen and writes it
// down as a replay (the format is described in tests/replay/replay_file.cpp).
//
// The whole program runs as a player would meet it: the title, where it
// types space; the instructions, where it types a key; then the test player
// plays with held keys until it has cleared the stages asked for, and then
// either stops (the time runs out) or types Escape and answers Y; back on the
// title it types Escape and the program ends. Every key goes to the game
// through the screen's script, 1 ms into the pause in which it was decided,
// and is written down as it is scheduled; so the recording holds exactly the
// input that the run had. Before it writes anything the recorder plays the
// recording back and refuses it unless it reproduces itself.
//
//   zarno_record [options] OUT.replay
//     --start SECONDS   the virtual clock at start-up, which seeds the game (1000)
//     --stages N        stages the player clears before it stops (0: it never plays)
//     --quit            once stopped, Escape and Y instead of waiting for time over
//     --decline-quit    in the first stage, 30 frames in, Escape and then N
//     --lose-focus N    at the N-th frame of play the window loses the focus
//     --close-on-title  a request to close the window on the first title, before the space
//     --hiscore TEXT    hiscore.txt at the start, with \r \n \xHH escapes (default: none)
//     --every N         a checksum every N pauses (25)
//     --note TEXT       a comment line for the top of the recording (repeatable)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "game/main_loop.h"
#include "screen/screen.h"
#include "tests/replay/replay_file.h"
#include "tests/replay/replayer.h"
#include "tests/replay/work_dir.h"
#include "tests/support/headless.h"
#include "tests/test_player.h"

namespace {

struct Options {
    double start = 1000.0;
    int stages = 0;
    bool quit = false;
    bool decline_quit = false;
    int lose_focus = 0;
    bool close_on_title = false;
    std::optional<std::string> hiscore;
    int every = 25;
    std::vector<std::string> notes;
    std::string out;
};

constexpr int decline_after_frames = 30;
const std::string escape = "\x1b";

[[noreturn]] void usage(const std::string& why) {
    std::cerr << "zarno_record: " << why << "\n"
              << "usage: zarno_record [--start SECONDS] [--stages N] [--quit] [--decline-quit] [--lose-focus N]\n"
                 "                    [--close-on-title] [--hiscore TEXT] [--every N] [--note TEXT]... OUT.replay\n";
    std::exit(2);
}

std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'r') {
            out += '\r';
        } else if (c == 'n') {
            out += '\n';
        } else if (c == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

int whole_number(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || n < 0 || n > 1000000) usage(option + " needs a whole number, not " + text);
    return static_cast<int>(n);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--start") {
            const std::string text = value();
            char* end = nullptr;
            o.start = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !(o.start >= 0)) usage("--start needs a time in seconds, not " + text);
        } else if (a == "--stages") {
            o.stages = whole_number(a, value());
        } else if (a == "--quit") {
            o.quit = true;
        } else if (a == "--decline-quit") {
            o.decline_quit = true;
        } else if (a == "--lose-focus") {
            o.lose_focus = whole_number(a, value());
        } else if (a == "--close-on-title") {
            o.close_on_title = true;
        } else if (a == "--hiscore") {
            o.hiscore = unescaped(value());
        } else if (a == "--every") {
            o.every = whole_number(a, value());
        } else if (a == "--note") {
            o.notes.push_back(value());
        } else if (a.rfind("--", 0) == 0) {
            usage("unknown option " + a);
        } else if (o.out.empty()) {
            o.out = a;
        } else {
            usage("one output file only");
        }
    }
    if (o.out.empty()) usage("no output file");
    if (o.every < 1) usage("--every needs 1 or more");
    return o;
}

// Watches every pause, decides the keys for it and writes down what it sends.
class Recorder {
public:
    Recorder(HeadlessScreen& screen, const Options& o, replay::Recording& r) : screen_(screen), o_(o), r_(r) {
        screen.on_pause = [this](HeadlessScreen&) { pause(); };
    }

private:
    void pause() {
        const int number = screen_.pauses();
        if (number % o_.every == 0) r_.checks.push_back({number, screen_.time(), replay::grid_checksum(grid())});

        if (replay::shows_quit_box()) {
            hold(play::none);
            if (!answer_.empty()) type(answer_);
            answer_.clear();
        } else if (replay::shows_title()) {
            hold(play::none);
            if (!title_typed_ && !game_seen_ && o_.close_on_title) close_request();
            if (!title_typed_) type(game_seen_ ? escape : " ");
            title_typed_ = true;
        } else if (replay::shows_instructions()) {
            if (!instructions_typed_) type("a");
            instructions_typed_ = true;
        } else if (replay::shows_time_over()) {
            hold(play::none);
        } else if (const int stage = replay::stage_shown(); stage > 0) {
            play(stage);
        }
    }

    void play(int stage) {
        if (!game_seen_) title_typed_ = false;  // the title that follows the game gets its Escape
        game_seen_ = true;
        ++frames_;
        if (frames_ == o_.lose_focus) {
            lose_focus();
            return;
        }
        if (o_.decline_quit && !declined_ && stage == 1 && frames_ >= decline_after_frames) {
            declined_ = true;
            type(escape);
            answer_ = "n";
        } else if (stage > o_.stages) {
            hold(play::none);
            if (o_.quit && !quit_typed_) {
                quit_typed_ = true;
                type(escape);
                answer_ = "y";
            }
            return;
        }
        hold(player_.next_keys());
    }

    static const CharGrid& grid() { return services().grid; }

    double when() const { return replay::written_time(screen_.time() + 0.001); }

    void type(const std::string& key) {
        const double at = when();
        screen_.type(at, key);
        r_.events.push_back({replay::EventKind::typed, at, 0, key});
    }

    void close_request() {
        const double at = when();
        screen_.close_request(at);
        r_.events.push_back({replay::EventKind::close, at, 0, {}});
    }

    // The window lets go of every key; the player finds out at its next
    // look and presses again what it wants.
    void lose_focus() {
        const double at = when();
        screen_.focus_lost(at);
        r_.events.push_back({replay::EventKind::focus_lost, at, 0, {}});
        held_ = play::none;
    }

    void hold(unsigned keys) {
        const struct {
            unsigned bit;
            int scancode;
        } all[] = {{play::left, play::left_key},
                   {play::right, play::right_key},
                   {play::up, play::up_key},
                   {play::down, play::down_key},
                   {play::space, play::space_key}};
        const double at = when();
        for (const auto& k : all) {
            const bool want = (keys & k.bit) != 0;
            if (want == ((held_ & k.bit) != 0)) continue;
            if (want) {
                screen_.key_down(at, k.scancode);
            } else {
                screen_.key_up(at, k.scancode);
            }
            r_.events.push_back({want ? replay::EventKind::down : replay::EventKind::up, at, k.scancode, {}});
        }
        held_ = keys;
    }

    HeadlessScreen& screen_;
    const Options& o_;
    replay::Recording& r_;
    play::TestPlayer player_;
    unsigned held_ = play::none;
    std::string answer_;
    bool title_typed_ = false, instructions_typed_ = false, game_seen_ = false;
    bool declined_ = false, quit_typed_ = false;
    int frames_ = 0;
};

replay::Recording record(const Options& o) {
    replay::Recording r;
    r.notes = o.notes;
    r.start = replay::written_time(o.start);
    r.hiscore_before = o.hiscore;
    r.every = o.every;

    HeadlessScreen screen(r.start);
    screen.set_time_limit(r.start + 4 * 3600.0);
    Recorder recorder(screen, o, r);
    replay::WorkDir dir(o.hiscore);
    Game game;
    start_up(game, false);
    r.exit_code = main_loop(game);
    r.final = {screen.pauses(), screen.time(), replay::grid_checksum(services().grid)};
    r.hiscore_after = dir.hiscore();
    r.score = game.state.score;
    r.high_score = game.state.high_score;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    replay::Recording r;
    try {
        r = record(o);
    } catch (const HeadlessTimeUp& t) {
        std::cerr << "zarno_record: the game was still running after " << t.at - o.start << " virtual seconds\n";
        return 1;
    }
    const std::string text = replay::write(r);
    const replay::Outcome back = replay::play_back(replay::read(text));
    if (!back.desync.empty()) {
        std::cerr << "zarno_record: the recording does not replay:\n" << back.desync;
        return 1;
    }
    std::ofstream out(o.out, std::ios::binary);
    out << text;
    if (!out.flush()) {
        std::cerr << "zarno_record: cannot write " << o.out << "\n";
        return 1;
    }
    std::printf("%s: %d pauses, %.1f virtual seconds, stage %d reached, %d cleared, score %d, high %d\n", o.out.c_str(),
                r.final.pause, r.final.at - r.start, back.highest_stage, back.tallies, r.score, r.high_score);
    return 0;
}
