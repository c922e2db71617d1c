/*
 * Plays a recorded game again without a real screen and reports the first point where it parts
 * from the recording. play_back queues all the input at its virtual times, then lets the real
 * start-up and main loop run. A hook at every pause tallies what the screen shows and, at every so
 * many pauses, holds the clock and grid against the next recorded check. A mismatch is thrown out
 * through the main loop as a Desync and becomes the outcome's message. Only a run that returns by
 * itself goes on to the end comparisons.
 */
#include "tests/replay/replayer.h"

#include "game/main_loop.h"
#include "screen/backend.h"
#include "screen/screen.h"
#include "tests/replay/work_dir.h"
#include "tests/support/headless.h"

namespace replay {

namespace {

// Both ends count: columns 32 to 39 give eight characters.
std::string row_text(int row, int first, int last) {
    std::string text;
    for (int column = first; column <= last; ++column) text += static_cast<char>(read_cell(row, column));
    return text;
}

bool row_has(int row, const std::string& words) { return row_text(row, 1, 40).find(words) != std::string::npos; }

// Counts the times a sight comes up.
struct Sighting {
    // The hook runs at every pause, so a panel that stays up is seen many times. Only the change
    // from absent to present counts: no, yes, yes, no, yes makes 2.
    bool was = false;
    void see(bool now, int& count) {
        if (now && !was) ++count;
        was = now;
    }
};

// Thrown from the pause hook to break off the game from inside, and caught in play_back.
struct Desync {
    std::string message;
};

std::string grid_at(HeadlessScreen& screen) { return "the grid at that pause:\n" + screen.text(); }

// For a check due elsewhere this reads "a check at pause 50, recorded at 75".
std::string differs(const char* what, const std::string& got, const std::string& recorded) {
    return std::string(what) + " " + got + ", recorded " + recorded;
}

}  // namespace

// The text has eight characters, so both digits at 6 and 7 are there to read: "Stage 03" gives 3.
// Without the label and two digits it is 0, which leaves a running maximum alone.
int stage_shown() {
    const std::string text = row_text(29, 32, 39);
    if (text.rfind("Stage ", 0) != 0 || text[6] < '0' || text[6] > '9' || text[7] < '0' || text[7] > '9') return 0;
    return (text[6] - '0') * 10 + (text[7] - '0');
}

bool shows_title() { return row_has(23, "press space key"); }
bool shows_instructions() { return row_has(27, "When ZARNO is at the highest position,"); }
// An exact match of all 13 columns, the blanks at both ends included.
bool shows_tally() { return row_text(12, 15, 27) == " Stage Clear "; }
bool shows_quit_box() { return row_has(15, "QUIT? [Y/N]"); }
bool shows_time_over() { return row_has(8, "TTTTT   III   M   M  EEEEE"); }

Outcome play_back(const Recording& r) {
    HeadlessScreen screen(r.start);
    for (const Event& e : r.events) {
        switch (e.kind) {
            case EventKind::typed: screen.type(e.at, e.key); break;
            case EventKind::down: screen.key_down(e.at, e.scancode); break;
            case EventKind::up: screen.key_up(e.at, e.scancode); break;
            case EventKind::focus_lost: screen.focus_lost(e.at); break;
            case EventKind::close: screen.close_request(e.at); break;
        }
    }
    // A run that goes astray may wait on a screen for ever.
    screen.set_time_limit(r.final.at + 10.0);

    Outcome out;
    Sighting tally, quit_box, time_over;
    // Index of the check expected next; after the run it must equal the number of checks.
    std::size_t next = 0;
    screen.on_pause = [&](HeadlessScreen& s) {
        // These come before the early return below, so a sight that comes and goes between two
        // checks still counts.
        out.highest_stage = std::max(out.highest_stage, stage_shown());
        tally.see(shows_tally(), out.tallies);
        quit_box.see(shows_quit_box(), out.quit_boxes);
        time_over.see(shows_time_over(), out.time_over_panels);

        const int pause = s.pauses();
        if (pause % r.every != 0) return;
        const std::string at = " (virtual time " + format_time(s.time()) + ")";
        if (next == r.checks.size()) {
            throw Desync{"desync at pause " + std::to_string(pause) + at +
                         ": the game goes on, but the recording ended at pause " + std::to_string(r.final.pause) +
                         "\n" + grid_at(s)};
        }
        const Check& c = r.checks[next++];
        std::string what;
        if (c.pause != pause) {
            what = differs("a check at pause", std::to_string(pause), "at " + std::to_string(c.pause));
        } else if (format_time(s.time()) != format_time(c.at)) {
            // Compared as text, to the microsecond, since that is all a recording keeps of a time.
            what = differs("clock", format_time(s.time()), format_time(c.at));
        } else if (const std::uint64_t grid = grid_checksum(s.state().grid); grid != c.grid) {
            what = differs("grid checksum", hex(grid), hex(c.grid));
        }
        if (!what.empty())
            throw Desync{"desync at pause " + std::to_string(pause) + at + ": " + what + "\n" + grid_at(s)};
    };

    // Made before start_up and kept until the end, where the file the game left is compared.
    WorkDir dir(r.hiscore_before);
    int exit_code = 0;
    // Outside the try block, because the scores are read from it after the loop has returned.
    Game game;
    try {
        // run_program, keeping the game's record for the end line.
        start_up(game, false);
        exit_code = main_loop(game);
    } catch (const Desync& d) {
        out.desync = d.message;
    } catch (const HeadlessTimeUp& t) {
        out.desync = "desync: the game was still running at virtual time " + format_time(t.at) +
                     ", the recording ended at " + format_time(r.final.at) + "\n" + "the grid at the last pause:\n" +
                     screen.text();
    }
    // Set for a broken-off run too, where it tells how far the game came.
    out.pauses = screen.pauses();
    if (!out.desync.empty()) return out;

    const std::string ended = "the program returned at pause " + std::to_string(screen.pauses()) + " (virtual time " +
                              format_time(screen.time()) + ")";
    const std::string grid = hex(grid_checksum(screen.state().grid));
    // Only the first difference in this chain is reported. Checks left over come first, as they
    // mean the game ended too early for the rest to match.
    if (next != r.checks.size()) {
        out.desync = "desync: " + ended + ", but the recording goes on to a check at pause " +
                     std::to_string(r.checks[next].pause);
    } else if (screen.pauses() != r.final.pause || format_time(screen.time()) != format_time(r.final.at)) {
        out.desync = "desync: " + ended + ", the recording's program at pause " + std::to_string(r.final.pause) +
                     " (virtual time " + format_time(r.final.at) + ")";
    } else if (grid != hex(r.final.grid)) {
        out.desync = "desync at the end: " + differs("grid checksum", grid, hex(r.final.grid));
    } else if (exit_code != r.exit_code || game.state.score != r.score || game.state.high_score != r.high_score) {
        out.desync =
            "desync at the end: " +
            differs("exit, score, high",
                    std::to_string(exit_code) + " " + std::to_string(game.state.score) + " " +
                        std::to_string(game.state.high_score),
                    std::to_string(r.exit_code) + " " + std::to_string(r.score) + " " + std::to_string(r.high_score));
    } else if (dir.hiscore() != r.hiscore_after) {
        out.desync = "desync at the end: hiscore.txt was left otherwise than in the recording";
    }
    if (!out.desync.empty()) out.desync += "\nthe grid at the end:\n" + screen.text();
    return out;
}

}  // namespace replay
