// The controller map: every control stands for the key the guides say, and
// the tables of README.md and the manual page are the map's own table.
#include "screen/controller_map.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screen/scancodes.h"
#include "tests/controller_guide.h"

namespace {

// The path is taken from two levels above the test data directory. A file that cannot be opened
// reads as empty text, so the tests below stop at their assertion that the table or section
// exists.
std::string read_source(const std::string& path) {
    std::ifstream in(std::string(ZARNO_TEST_DATA) + "/../../" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What the guides say a control does begins with its key's name, alone or
// followed by ": " and what that does on the screens.
bool says_key(const std::string& text, const std::string& name) {
    // The character after the name is checked so that a longer word does not pass: for "Y", the
    // texts "Y", "Y: ..." and "Y (..." match, but "Yes" does not.
    return text == name || text.starts_with(name + ":") || text.starts_with(name + " (");
}

TEST(ControllerMap, ControlsAndTheirKeys) {
    // An arrow types two bytes, 0xff and then its scancode.
    const std::string up{'\xff', static_cast<char>(scancode::up_arrow)};
    EXPECT_EQ(controller_key(PadControl::dpad_up), (ControllerKey{scancode::up_arrow, up}));
    EXPECT_EQ(controller_key(PadControl::stick_up), (ControllerKey{scancode::up_arrow, up}));
    EXPECT_EQ(controller_key(PadControl::stick_left).scancode, scancode::left_arrow);
    EXPECT_EQ(controller_key(PadControl::dpad_right).scancode, scancode::right_arrow);
    EXPECT_EQ(controller_key(PadControl::stick_down).typed, (std::string{'\xff', static_cast<char>(80)}));
    EXPECT_EQ(controller_key(PadControl::south), (ControllerKey{scancode::space_bar, " "}));
    EXPECT_EQ(controller_key(PadControl::east), (ControllerKey{1, "\x1b"}));
    EXPECT_EQ(controller_key(PadControl::back), (ControllerKey{1, "\x1b"}));
    EXPECT_EQ(controller_key(PadControl::north), (ControllerKey{21, "Y"}));
    // Start types the same space as south; the scancode of -1 is what tells them apart.
    EXPECT_EQ(controller_key(PadControl::start), (ControllerKey{-1, " "})) << "typed only: it holds nothing";
}

TEST(ControllerMap, GuideRowsCoverEveryControlOnceWithOneKeyEach) {
    // The control the next row must begin with. Rows are inclusive ranges in enum order, so after
    // a row of 0 to 1 the next must start at 2; a gap, an overlap or a swapped row fails.
    int next = 0;
    for (const ControllerGuideRow& row : controller_guide) {
        EXPECT_EQ(static_cast<int>(row.first), next) << row.readme;
        const std::string name = controller_key_name(controller_key(row.first));
        EXPECT_FALSE(name.empty()) << row.readme;
        // Every control of a row must share one key name, which lets the table tests below look up
        // only the row's first control.
        for (int c = static_cast<int>(row.first); c <= static_cast<int>(row.last); ++c)
            EXPECT_EQ(controller_key_name(controller_key(static_cast<PadControl>(c))), name) << row.readme;
        next = static_cast<int>(row.last) + 1;
    }
    // Catches controls missing after the last row, which the loop cannot notice.
    EXPECT_EQ(next, pad_control_count);
}

TEST(ControllerMap, ReadmeTableIsTheMap) {
    const std::vector<std::string> lines = lines_of(read_source("README.md"));
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != "| controller | acts as |") ++at;
    ASSERT_LT(at + 1, lines.size()) << "README.md has no controller table";
    at += 2;  // the heading and its rule
    for (const ControllerGuideRow& row : controller_guide) {
        ASSERT_LT(at, lines.size());
        const std::string& line = lines[at++];
        const std::string start = "| " + std::string(row.readme) + " | ";
        ASSERT_TRUE(line.starts_with(start) && line.ends_with(" |")) << line << "\nwanted: " << start << "...";
        // What is left between the label and the closing " |". In "| A | Y: yes |" the start takes
        // 6 of 14 characters and the end 2, leaving the 6 of "Y: yes".
        const std::string acts = line.substr(start.size(), line.size() - start.size() - 2);
        EXPECT_TRUE(says_key(acts, controller_key_name(controller_key(row.first)))) << line;
    }
    EXPECT_TRUE(at >= lines.size() || !lines[at].starts_with("|")) << "a row the map lacks: " << lines[at];
}

// A roff line of the manual page as the reader sees it: .B and .BR set
// their words in type, the escapes \fB and \fR change the type.
std::string roff_text(std::string line) {
    // Noted before the macro's name is erased, since the joining below depends on it.
    const bool alternating = line.starts_with(".BR ");
    if (line.starts_with(".B ") || alternating) line.erase(0, line.find(' ') + 1);
    for (const std::string escape : {"\\fB", "\\fR"})
        for (std::size_t at; (at = line.find(escape)) != std::string::npos;) line.erase(at, escape.size());
    if (!alternating) return line;
    // .BR's words, each quoted or not, joined without spaces.
    std::string out;
    bool quoted = false;
    for (const char c : line) {
        // Quotes are dropped but keep the spaces between them: .BR "A B" ", " C becomes A B, C.
        if (c == '"') {
            quoted = !quoted;
        } else if (c != ' ' || quoted) {
            out += c;
        }
    }
    return out;
}

TEST(ControllerMap, ManualPageTableIsTheMap) {
    const std::vector<std::string> lines = lines_of(read_source("packaging/man/zarno.6.in"));
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != ".SH GAME CONTROLLER") ++at;
    ASSERT_LT(at, lines.size()) << "the manual page has no GAME CONTROLLER section";
    for (const ControllerGuideRow& row : controller_guide) {
        while (at < lines.size() && lines[at] != ".TP" && !lines[at].starts_with(".SH FILES")) ++at;
        // An entry is read as three lines: .TP, the controls, and the first line of what they do.
        ASSERT_LT(at + 2, lines.size());
        // The search also stops at .SH FILES, so a missing entry fails here instead of matching a
        // later section's.
        ASSERT_EQ(lines[at], ".TP") << "the manual page lacks " << row.manual;
        EXPECT_EQ(roff_text(lines[at + 1]), row.manual);
        EXPECT_TRUE(says_key(lines[at + 2], controller_key_name(controller_key(row.first)))) << lines[at + 2];
        // Further lines of a description are passed over by the search for the next .TP.
        at += 3;
    }
    while (at < lines.size() && lines[at] != ".TP" && !lines[at].starts_with(".SH")) ++at;
    EXPECT_TRUE(at >= lines.size() || lines[at] != ".TP") << "a control the map lacks: " << lines[at + 1];
}

}  // namespace
