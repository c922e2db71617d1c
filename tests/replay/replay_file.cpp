// The replay format: plain text, one item a line, words split by spaces.
//
//   # two stages cleared, then Escape and Y    notes: "#" lines; those before
//                                               the first item are kept
//   start 1000.000000      the virtual clock at start-up, in seconds; the game
//                          seeds its random numbers from it (seed 1000 here)
//   hiscore none           hiscore.txt in the fresh working directory at the
//   hiscore "hi-score\r\n 150\r\n"              start: none, or its bytes
//   every 25               a check every 25 pauses
//   type 1000.011000 " "   a key typed into the buffer, as read_key gives it
//   down 1002.321000 right a key goes down: left, right, up, down, space or
//   up 1002.411000 right   a scancode in decimal; up: it is let go
//   focus 1003.001000      the window lost the focus: every key is let go
//   close 1003.001000      a request to close the window
//   check 25 1000.250000 89abcdef01234567
//                          at the start of pause 25 (counting every pause of
//                          the run from 1) the clock read 1000.25 and the
//                          grid's checksum was this
//   final 5210 1472.030000 0123456789abcdef
//                          the same after the program returned: pauses in
//                          all, the clock and the grid
//   saved "hi-score\r\n 520\r\n"               hiscore.txt as the run left it
//   end exit 0 score 520 high 520              the exit code, the last score
//                                              and the high score
//
// Events and checks are written in the order they happen; events that fall
// on the same time reach the game in the order of their lines. Texts are in
// double quotes with \\, \", \r, \n and \xHH escapes. The grid's checksum is
// FNV-1a (64 bits) of the code, foreground and background byte of each of
// the 1200 cells, row by row from the top left.
//
// An event is written at the virtual time it is delivered. A recorder that
// reacts to what a pause shows schedules its keys 1 ms into that pause, so
// that the key goes down while the game waits and the next frame sees it;
// delivered at the pause's own start time it would reach the frame before.
#include "tests/replay/replay_file.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "screen/scancodes.h"

namespace replay {

namespace {

const struct {
    int scancode;
    const char* name;
} key_names[] = {{scancode::left_arrow, "left"},
                 {scancode::right_arrow, "right"},
                 {scancode::up_arrow, "up"},
                 {scancode::down_arrow, "down"},
                 {scancode::space_bar, "space"}};

std::string scancode_name(int scancode) {
    for (const auto& k : key_names) {
        if (k.scancode == scancode) return k.name;
    }
    return std::to_string(scancode);
}

std::string quoted(std::string_view bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (u < 32 || u > 126) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", u);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string optional_text(const std::optional<std::string>& text) { return text ? quoted(*text) : "none"; }

const char* kind_word(EventKind kind) {
    switch (kind) {
        case EventKind::typed: return "type";
        case EventKind::down: return "down";
        case EventKind::up: return "up";
        case EventKind::focus_lost: return "focus";
        case EventKind::close: return "close";
    }
    return "?";
}

std::string event_line(const Event& e) {
    std::string line = std::string(kind_word(e.kind)) + " " + format_time(e.at);
    if (e.kind == EventKind::typed) line += " " + quoted(e.key);
    if (e.kind == EventKind::down || e.kind == EventKind::up) line += " " + scancode_name(e.scancode);
    return line;
}

std::string check_line(const char* word, const Check& c) {
    return std::string(word) + " " + std::to_string(c.pause) + " " + format_time(c.at) + " " + hex(c.grid);
}

// --- reading

class LineReader {
public:
    LineReader(std::string_view line, int number) : line_(line), number_(number) {}

    [[noreturn]] void fail(const std::string& what) const {
        throw FormatError("line " + std::to_string(number_) + ": " + what + ": " + std::string(line_));
    }

    std::string word() {
        skip_spaces();
        const std::size_t from = at_;
        while (at_ < line_.size() && line_[at_] != ' ') ++at_;
        if (from == at_) fail("missing a word");
        return std::string(line_.substr(from, at_ - from));
    }

    void expect(std::string_view w) {
        if (word() != w) fail("expected \"" + std::string(w) + "\"");
    }

    long long integer() {
        const std::string w = word();
        char* end = nullptr;
        const long long n = std::strtoll(w.c_str(), &end, 10);
        if (*end != '\0') fail("not a whole number");
        return n;
    }

    double time() {
        const std::string w = word();
        char* end = nullptr;
        const double t = std::strtod(w.c_str(), &end);
        if (*end != '\0') fail("not a time");
        return t;
    }

    std::uint64_t checksum() {
        const std::string w = word();
        char* end = nullptr;
        if (w.size() != 16) fail("a checksum has 16 hex digits");
        const std::uint64_t n = std::strtoull(w.c_str(), &end, 16);
        if (*end != '\0') fail("not a checksum");
        return n;
    }

    int scancode() {
        const std::string w = word();
        for (const auto& k : key_names) {
            if (w == k.name) return k.scancode;
        }
        char* end = nullptr;
        const long n = std::strtol(w.c_str(), &end, 10);
        if (*end != '\0' || n < 0 || n > 255) fail("not a key");
        return static_cast<int>(n);
    }

    std::string text() {
        skip_spaces();
        if (at_ >= line_.size() || line_[at_] != '"') fail("expected a quoted text");
        std::string out;
        for (++at_; at_ < line_.size(); ++at_) {
            const char c = line_[at_];
            if (c == '"') {
                ++at_;
                return out;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (++at_ >= line_.size()) break;
            switch (line_[at_]) {
                case '\\': out += '\\'; break;
                case '"': out += '"'; break;
                case 'r': out += '\r'; break;
                case 'n': out += '\n'; break;
                case 'x': {
                    if (at_ + 2 >= line_.size()) fail("a \\x escape needs two hex digits");
                    const std::string digits(line_.substr(at_ + 1, 2));
                    char* end = nullptr;
                    const long n = std::strtol(digits.c_str(), &end, 16);
                    if (*end != '\0') fail("a \\x escape needs two hex digits");
                    out += static_cast<char>(n);
                    at_ += 2;
                    break;
                }
                default: fail("unknown escape");
            }
        }
        fail("the text is not closed");
    }

    std::optional<std::string> optional_text() {
        skip_spaces();
        if (line_.substr(at_) == "none") {
            at_ = line_.size();
            return std::nullopt;
        }
        return text();
    }

    void done() {
        skip_spaces();
        if (at_ != line_.size()) fail("more than expected");
    }

private:
    void skip_spaces() {
        while (at_ < line_.size() && line_[at_] == ' ') ++at_;
    }
    std::string_view line_;
    int number_;
    std::size_t at_ = 0;
};

}  // namespace

std::string format_time(double seconds) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.6f", seconds);
    return buffer;
}

double written_time(double seconds) { return std::strtod(format_time(seconds).c_str(), nullptr); }

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::uint64_t grid_checksum(const CharGrid& grid) {
    std::string bytes;
    bytes.reserve(std::size_t{3} * grid_rows * grid_columns);
    for (int row = 1; row <= grid_rows; ++row) {
        for (int column = 1; column <= grid_columns; ++column) {
            const Cell& c = grid.cell(row, column);
            bytes += static_cast<char>(c.code);
            bytes += static_cast<char>(c.foreground);
            bytes += static_cast<char>(c.background);
        }
    }
    return fnv1a(bytes);
}

std::string hex(std::uint64_t value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%016" PRIx64, value);
    return buffer;
}

std::string write(const Recording& r) {
    std::ostringstream out;
    for (const std::string& note : r.notes) out << "# " << note << '\n';
    out << "start " << format_time(r.start) << '\n';
    out << "hiscore " << optional_text(r.hiscore_before) << '\n';
    out << "every " << r.every << '\n';
    // Events and checks as they happened: a check at a pause's start comes
    // before the keys of that pause.
    std::size_t e = 0, c = 0;
    while (e < r.events.size() || c < r.checks.size()) {
        if (c < r.checks.size() && (e == r.events.size() || r.checks[c].at <= r.events[e].at)) {
            out << check_line("check", r.checks[c++]) << '\n';
        } else {
            out << event_line(r.events[e++]) << '\n';
        }
    }
    out << check_line("final", r.final) << '\n';
    out << "saved " << optional_text(r.hiscore_after) << '\n';
    out << "end exit " << r.exit_code << " score " << r.score << " high " << r.high_score << '\n';
    return out.str();
}

Recording read(std::string_view text) {
    Recording r;
    bool notes_open = true, started = false, ended = false, final_seen = false;
    int number = 0;
    while (!text.empty()) {
        const std::size_t cut = text.find('\n');
        std::string_view line = text.substr(0, cut);
        text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (line.front() == '#') {
            if (notes_open) {
                line.remove_prefix(1);
                if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
                r.notes.emplace_back(line);
            }
            continue;
        }
        notes_open = false;
        LineReader in(line, number);
        if (ended) in.fail("nothing may follow the end line");
        const std::string word = in.word();
        if (word != "start" && !started) in.fail("a recording begins with its start time");
        if (word == "start") {
            if (started) in.fail("a second start");
            started = true;
            r.start = in.time();
        } else if (word == "hiscore") {
            r.hiscore_before = in.optional_text();
        } else if (word == "every") {
            r.every = static_cast<int>(in.integer());
            if (r.every < 1) in.fail("checks need a pause count of 1 or more");
        } else if (word == "type" || word == "down" || word == "up" || word == "focus" || word == "close") {
            Event e;
            e.kind = word == "type"    ? EventKind::typed
                     : word == "down"  ? EventKind::down
                     : word == "up"    ? EventKind::up
                     : word == "focus" ? EventKind::focus_lost
                                       : EventKind::close;
            e.at = in.time();
            if (e.kind == EventKind::typed) e.key = in.text();
            if (e.kind == EventKind::down || e.kind == EventKind::up) e.scancode = in.scancode();
            if (!r.events.empty() && e.at < r.events.back().at) in.fail("an event before the one above it");
            r.events.push_back(std::move(e));
        } else if (word == "check" || word == "final") {
            Check c;
            c.pause = static_cast<int>(in.integer());
            c.at = in.time();
            c.grid = in.checksum();
            if (word == "final") {
                r.final = c;
                final_seen = true;
            } else {
                if (!r.checks.empty() && c.pause <= r.checks.back().pause) in.fail("checks must go forward");
                r.checks.push_back(c);
            }
        } else if (word == "saved") {
            r.hiscore_after = in.optional_text();
        } else if (word == "end") {
            in.expect("exit");
            r.exit_code = static_cast<int>(in.integer());
            in.expect("score");
            r.score = static_cast<int>(in.integer());
            in.expect("high");
            r.high_score = static_cast<int>(in.integer());
            ended = true;
        } else {
            in.fail("unknown line");
        }
        in.done();
    }
    if (!ended || !final_seen) throw FormatError("the recording has no final check and end line");
    return r;
}

Recording read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FormatError("cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return read(text.str());
}

}  // namespace replay
