// Whole runs of the program on the headless screen, played by a scripted
// player who watches the screen at every pause and types keys in answer.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/main_loop.h"
#include "game/play_field.h"
#include "store/high_score_file.h"
#include "tests/support/headless.h"
#include "tests/working_directory.h"

namespace {

namespace fs = std::filesystem;

// --- What the screen shows at the start of a pause.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
bool shows_title(HeadlessScreen& s) { return contains(s.text_rows(23, 23), "press space key"); }
bool shows_instructions(HeadlessScreen& s) {
    return contains(s.text_rows(27, 27), "When ZARNO is at the highest position,");
}
bool shows_panel(HeadlessScreen& s) { return contains(s.text_rows(8, 8), "TTTTT   III   M   M  EEEEE"); }
bool shows_quit_box(HeadlessScreen& s) { return contains(s.text_rows(15, 15), "QUIT? [Y/N]"); }

enum class Seen { title, instructions, panel, quit_box, other };

Seen seen_on(HeadlessScreen& s) {
    if (shows_quit_box(s)) return Seen::quit_box;
    if (shows_panel(s)) return Seen::panel;
    if (shows_instructions(s)) return Seen::instructions;
    if (shows_title(s)) return Seen::title;
    return Seen::other;
}

bool near(double a, double b) { return std::fabs(a - b) < 1e-4; }

// A pause named by its length and what was on the screen: T the title's
// key wait, I the instructions' key wait, P a frame of play, Q the quit
// box's key wait, O the time-over panel, S a step of the tally.
char phase_of(Seen seen, double seconds) {
    if (near(seconds, 0.010)) {
        if (seen == Seen::title) return 'T';
        if (seen == Seen::instructions) return 'I';
    }
    if (near(seconds, field::frame_wait_ms / 1000.0)) return seen == Seen::quit_box ? 'Q' : 'P';
    if (near(seconds, 3.0) && seen == Seen::panel) return 'O';
    if (near(seconds, 0.1) || near(seconds, 0.5) || near(seconds, 1.0)) return 'S';
    return '?';
}

// A run of pauses of one phase.
struct PhaseRun {
    char phase;
    int pauses;
    double start;
    std::string first_screen;  // the text at its first pause
    std::string last_screen;   // and at its last
};

// The player: records every pause as a phase and types a key when the n-th
// run of a phase begins. A key for the panel is typed one second into its
// pause, so that it arrives while the panel is up.
class Player {
public:
    explicit Player(HeadlessScreen& screen) : screen_(screen) {
        screen.set_time_limit(screen.time() + 400.0);
        screen.on_pause = [this](HeadlessScreen& s) { pause(s); };
    }

    void on(char phase, int run, std::string key) { keys_[{phase, run}] = std::move(key); }

    // Ends the record when the program has returned.
    void finish() {
        if (last_) close(screen_.time());
        last_.reset();
    }

    std::string phases() const {
        std::string out;
        for (const PhaseRun& r : runs_) out += r.phase;
        return out;
    }
    const std::vector<PhaseRun>& runs() const { return runs_; }
    const PhaseRun& run(char phase, int n) const {
        for (const PhaseRun& r : runs_) {
            if (r.phase == phase && --n == 0) return r;
        }
        throw std::runtime_error(std::string("no such run of ") + phase);
    }
    int panels_seen() const { return panels_; }

private:
    struct Pending {
        double at;
        Seen seen;
        std::string screen;
    };

    void pause(HeadlessScreen& s) {
        if (last_) close(s.time());
        const Seen seen = seen_on(s);
        last_ = Pending{s.time(), seen, s.text()};
        if (seen == Seen::panel) {
            ++panels_;
            if (const auto key = keys_.find({'O', panels_}); key != keys_.end()) s.type(s.time() + 1.0, key->second);
        }
    }

    void close(double now) {
        const char phase = phase_of(last_->seen, now - last_->at);
        if (runs_.empty() || runs_.back().phase != phase) {
            runs_.push_back({phase, 0, last_->at, last_->screen, {}});
            const int n = ++run_counts_[phase];
            if (phase != 'O') {
                if (const auto key = keys_.find({phase, n}); key != keys_.end()) screen_.type(now, key->second);
            }
        }
        ++runs_.back().pauses;
        runs_.back().last_screen = last_->screen;
    }

    HeadlessScreen& screen_;
    std::map<std::pair<char, int>, std::string> keys_;
    std::map<char, int> run_counts_;
    std::optional<Pending> last_;
    std::vector<PhaseRun> runs_;
    int panels_ = 0;
};

std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Rows 3 to 24 of a screen dump: the play field between the status rows,
// away from the truck.
std::string field_rows(const std::string& text) {
    std::istringstream in(text);
    std::string line, out;
    for (int row = 1; std::getline(in, line); ++row) {
        if (row >= 3 && row <= 24) out += line + "\n";
    }
    return out;
}

// Each test runs in a fresh working directory of its own, as the game keeps
// hiscore.txt in the current one.
class WholeGame : public testing::Test {
protected:
    // The file as loading alone leaves it, measured in a directory of its own.
    static std::optional<std::string> after_loading(const std::optional<std::string>& contents) {
        TemporaryWorkingDirectory elsewhere{"zarno_load"};
        if (contents) write_file("hiscore.txt", *contents);
        std::int32_t high_score = 0;
        load_high_score(high_score);
        return read_file("hiscore.txt");
    }

    TemporaryWorkingDirectory work_{"zarno_game"};
};

const std::string zero_file_lf = "hi-score\n0\n";  // a best of 0, in a file of another hand
const std::string zero_file = "hi-score\r\n 0\r\n";
const std::string best_4321 = "hi-score\r\n 4321\r\n";

// The title's row 2 with these numbers.
std::string score_row(const std::string& score, const std::string& high) {
    return " Score  " + score + "     Hi-Score  " + high + " ";
}
std::string row(const std::string& text, int n) {
    std::istringstream in(text);
    std::string line;
    for (int i = 0; i < n; ++i) std::getline(in, line);
    return line;
}

struct FileCase {
    const char* name;
    std::optional<std::string> before;
    bool saved;  // the game ends on the high score, so the file is written anew
    std::string high_shown;
};

// --- Escape on the title.

class EscapeOnTitle : public WholeGame, public testing::WithParamInterface<FileCase> {};

TEST_P(EscapeOnTitle, EndsWithCodeZeroAndSavesNothing) {
    const FileCase& c = GetParam();
    if (c.before) write_file("hiscore.txt", *c.before);
    const std::optional<std::string> loaded = after_loading(c.before);
    HeadlessScreen screen;
    Player player(screen);
    player.on('T', 1, "\x1b");
    EXPECT_EQ(run_program(false), 0);
    player.finish();
    EXPECT_EQ(player.phases(), "T");
    EXPECT_EQ(read_file("hiscore.txt"), loaded);
    EXPECT_EQ(row(screen.text(), 2), score_row("00000000", c.high_shown));
    // Nothing else was left in the directory.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::current_path())) ++files;
    EXPECT_EQ(files, loaded ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Game, EscapeOnTitle,
                         testing::Values(FileCase{"no_file", std::nullopt, false, "00001000"},
                                         FileCase{"best_of_zero", zero_file_lf, false, "00000000"},
                                         FileCase{"best_4321", best_4321, false, "00004321"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A game lost on time.

TEST_F(WholeGame, LostOnTimeShowsThePanelThenTheTitleWithTheScore) {
    write_file("hiscore.txt", best_4321);
    HeadlessScreen screen;
    Player player(screen);
    player.on('T', 1, " ");
    player.on('I', 1, "x");
    player.on('T', 2, "\x1b");
    EXPECT_EQ(run_program(false), 0);
    player.finish();
    EXPECT_EQ(player.phases(), "TIPOT");
    EXPECT_EQ(player.panels_seen(), 1);

    // The panel is up for the whole pause, over what play left.
    const std::string panel = player.run('O', 1).first_screen;
    EXPECT_EQ(row(panel, 8).substr(0, 36), "       TTTTT   III   M   M  EEEEE   ");
    EXPECT_EQ(row(panel, 12).substr(0, 36), "         T     III   M   M  EEEEE   ");
    EXPECT_EQ(row(panel, 17).substr(0, 36), "        OOO   V   V  EEEEE  RRRR    ");
    EXPECT_EQ(row(panel, 21).substr(0, 36), "        OOO     V    EEEEE  R   R   ");
    EXPECT_EQ(row(panel, 4).substr(0, 36), std::string(36, ' '));
    EXPECT_EQ(row(panel, 26).substr(0, 37), std::string(37, ' '));
    EXPECT_EQ(player.run('O', 1).pauses, 1);

    // A stage of 70 seconds (69 once the first frame has ticked) is lost
    // after about 70 seconds of play.
    const PhaseRun& play = player.run('P', 1);
    EXPECT_GT(player.run('O', 1).start - play.start, 65.0);
    EXPECT_LT(player.run('O', 1).start - play.start, 75.0);

    // Back on the title: the game's score and the best, which stayed.
    const std::string title = player.run('T', 2).first_screen;
    EXPECT_EQ(row(title, 2), score_row("00000000", "00004321"));
    EXPECT_EQ(row(title, 23), "            press space key             ");
    EXPECT_EQ(read_file("hiscore.txt"), best_4321);
}

TEST_F(WholeGame, GameLostOnTheOldBestSavesItAgain) {
    write_file("hiscore.txt", zero_file_lf);
    HeadlessScreen screen;
    Player player(screen);
    player.on('T', 1, " ");
    player.on('I', 1, "x");
    player.on('T', 2, "\x1b");
    EXPECT_EQ(run_program(false), 0);
    player.finish();
    EXPECT_EQ(player.phases(), "TIPOT");
    EXPECT_EQ(read_file("hiscore.txt"), zero_file);
}

// --- Y in the quit box.

class QuitWithY : public WholeGame, public testing::WithParamInterface<FileCase> {};

TEST_P(QuitWithY, EndsTheGameWithoutThePanel) {
    const FileCase& c = GetParam();
    if (c.before) write_file("hiscore.txt", *c.before);
    const std::optional<std::string> loaded = after_loading(c.before);
    HeadlessScreen screen;
    Player player(screen);
    player.on('T', 1, " ");
    player.on('I', 1, "x");
    player.on('P', 1, "\x1b");
    player.on('Q', 1, "y");
    player.on('T', 2, "\x1b");
    EXPECT_EQ(run_program(false), 0);
    player.finish();
    // After the answer the frame ends with its own wait, then the title.
    EXPECT_EQ(player.phases(), "TIPQPT");
    EXPECT_EQ(player.panels_seen(), 0);
    EXPECT_EQ(player.run('P', 2).pauses, 1);
    EXPECT_LT(player.run('T', 2).start - player.run('P', 1).start, 5.0);
    EXPECT_EQ(row(player.run('T', 2).first_screen, 2), score_row("00000000", c.high_shown));
    EXPECT_EQ(read_file("hiscore.txt"), c.saved ? std::optional<std::string>(zero_file) : loaded);
}

INSTANTIATE_TEST_SUITE_P(Game, QuitWithY,
                         testing::Values(FileCase{"no_file", std::nullopt, false, "00001000"},
                                         FileCase{"best_of_zero", zero_file_lf, true, "00000000"},
                                         FileCase{"best_4321", best_4321, false, "00004321"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- N or Escape in the quit box.

class QuitAnsweredNo : public WholeGame, public testing::WithParamInterface<std::string> {};

TEST_P(QuitAnsweredNo, ResumesWithTheFieldIntact) {
    HeadlessScreen screen;
    Player player(screen);
    player.on('T', 1, " ");
    player.on('I', 1, "x");
    player.on('P', 1, "\x1b");
    player.on('Q', 1, GetParam());
    player.on('T', 2, "\x1b");
    EXPECT_EQ(run_program(false), 0);
    player.finish();
    // Play goes on after the box until the time runs out.
    EXPECT_EQ(player.phases(), "TIPQPOT");
    EXPECT_GT(player.run('P', 2).pauses, 100);
    EXPECT_EQ(field_rows(player.run('P', 2).first_screen), field_rows(player.run('P', 1).last_screen));
}

INSTANTIATE_TEST_SUITE_P(Game, QuitAnsweredNo, testing::Values("N", "n", "\x1b"), [](const auto& info) {
    return info.param == "\x1b" ? std::string("escape") : "key_" + info.param;
});

// --- The instructions before the first game only.

TEST_F(WholeGame, InstructionsOnlyBeforeTheFirstGame) {
    HeadlessScreen screen;
    Player player(screen);
    player.on('T', 1, " ");
    player.on('I', 1, "x");
    player.on('T', 2, " ");
    player.on('P', 2, "\x1b");
    player.on('Q', 1, "Y");
    player.on('T', 3, " ");
    player.on('P', 4, "\x1b");
    player.on('Q', 2, "Y");
    player.on('T', 4, "\x1b");
    EXPECT_EQ(run_program(false), 0);
    player.finish();
    EXPECT_EQ(player.phases(), "TIPOTPQPTPQPT");
}

// --- Keys typed while the panel is up wait for the title.

struct PanelKeyCase {
    const char* name;
    std::string key;
    std::string phases;
};

class KeyDuringPanel : public WholeGame, public testing::WithParamInterface<PanelKeyCase> {};

TEST_P(KeyDuringPanel, ReachesTheTitleScreen) {
    const PanelKeyCase& c = GetParam();
    HeadlessScreen screen;
    Player player(screen);
    player.on('T', 1, " ");
    player.on('I', 1, "x");
    player.on('O', 1, c.key);
    player.on('P', 2, "\x1b");
    player.on('Q', 1, "Y");
    player.on('T', 3, "\x1b");
    EXPECT_EQ(run_program(false), 0);
    player.finish();
    EXPECT_EQ(player.phases(), c.phases);
    // The title's wait read the key at its first pass.
    EXPECT_EQ(player.run('T', 2).pauses, 1);
    EXPECT_NEAR(player.run('T', 2).start - player.run('O', 1).start, 3.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Game, KeyDuringPanel,
                         testing::Values(PanelKeyCase{"space_starts_the_next_game", " ", "TIPOTPQPT"},
                                         PanelKeyCase{"escape_ends_the_program", "\x1b", "TIPOT"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
