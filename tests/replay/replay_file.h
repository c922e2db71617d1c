// A recorded game: the clock's start time, every input event that reached
// the game at its virtual time, and checksums of the grid along the way. The
// text format is described at the top of replay_file.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "screen/char_grid.h"

namespace replay {

// The kinds of input event a headless screen's script takes.
enum class EventKind { typed, down, up, focus_lost, close };

struct Event {
    EventKind kind = EventKind::typed;
    double at = 0;
    int scancode = 0;  // down, up
    std::string key;   // typed: the key as read_key gives it
};

// The grid's checksum at the start of a pause (the pause's number counts
// every pause of the run from 1), or after the program has returned.
struct Check {
    int pause = 0;
    double at = 0;
    std::uint64_t grid = 0;
};

struct Recording {
    std::vector<std::string> notes;             // the comment lines at the top, without "# "
    double start = 1000.0;                      // the virtual clock at start-up; it seeds the game
    std::optional<std::string> hiscore_before;  // hiscore.txt as the run found it; none: no file
    int every = 25;                             // a check every this many pauses
    std::vector<Event> events;                  // in the order they reach the game
    std::vector<Check> checks;
    Check final;                               // after the program returned
    std::optional<std::string> hiscore_after;  // hiscore.txt as the run left it
    int exit_code = 0;
    int score = 0;
    int high_score = 0;
};

// A line of a recording that does not read; the message names its number.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string write(const Recording& recording);
Recording read(std::string_view text);
Recording read_file(const std::string& path);

// Times are written with microseconds; a time read back is the one that was
// written, so a recorder schedules exactly what it writes.
std::string format_time(double seconds);
double written_time(double seconds);

// FNV-1a, 64 bits.
std::uint64_t fnv1a(std::string_view bytes);
// Of the code, foreground and background of all 1200 cells, row by row.
std::uint64_t grid_checksum(const CharGrid& grid);
std::string hex(std::uint64_t value);

}  // namespace replay
