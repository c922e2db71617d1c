// Golden screens: the grid as readable text, compared with a fixture file in
// tests/data. A fixture holds the 30 rows of characters, then the rows of
// foreground colours and the rows of background colours, one hex digit a
// cell. Run the tests with ZARNO_UPDATE_GOLDEN=1 to write the fixtures anew
// (and read the diff before committing them).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/headless.h"

inline std::string screen_dump(const HeadlessScreen& screen) {
    return screen.text() + "-- foreground\n" + screen.foregrounds() + "-- background\n" + screen.backgrounds();
}

inline std::string golden_path(const std::string& name) { return std::string(ZARNO_TEST_DATA) + "/" + name + ".txt"; }

// Compares any dump with a fixture of that name.
inline void expect_golden_text(const std::string& actual, const std::string& name) {
    const std::string path = golden_path(name);
    if (const char* update = std::getenv("ZARNO_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing fixture " << path << " (run with ZARNO_UPDATE_GOLDEN=1 to write it)";
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << "screen differs from " << path;
}

// The whole screen, characters and colours, against tests/data/<name>.txt.
inline void expect_golden_screen(const HeadlessScreen& screen, const std::string& name) {
    expect_golden_text(screen_dump(screen), name);
}
