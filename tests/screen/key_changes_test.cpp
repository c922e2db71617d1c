// The one record every backend's events become, applied to the services:
// keys into the buffer in order, presses at the backend's time, releases,
// and held keys forgotten; and the 255-prefixed keys it carries.
#include "screen/key_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/backend.h"
#include "screen/scancodes.h"
#include "tests/case_name.h"

namespace {

constexpr int space = scancode::space_bar;
constexpr int left = scancode::left_arrow;

struct ApplyCase {
    const char* name;
    KeyChanges changes;  // applied at 10.0, with the left arrow already down since 9.0
    std::vector<std::string> buffer;
    bool space_held;  // asked at 10.1: a press at 10.0 is held (or tapped) then
    bool left_held;
};

void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

const ApplyCase apply_cases[] = {
    {"nothing", {}, {}, false, true},
    {"keys typed in order", {{"a", "\xff\x48", "\x1b"}, {}, {}, false}, {"a", "\xff\x48", "\x1b"}, false, true},
    {"a press", {{" "}, {space}, {}, false}, {" "}, true, true},
    {"a release", {{}, {}, {left}, false}, {}, false, false},
    {"a press and its release is a tap", {{}, {space}, {space}, false}, {}, true, true},
    {"focus lost lets every key go", {{}, {}, {}, true}, {}, false, false},
    {"focus lost after a press", {{"q"}, {space}, {}, true}, {"q"}, false, false},
};

class KeyChangesApplied : public testing::TestWithParam<ApplyCase> {};

TEST_P(KeyChangesApplied, FillTheBufferAndTheHeldKeys) {
    Services services;
    services.held.press(left, 9.0);
    services.held.query(left, 9.0);  // its tap is spent: it is held while down
    GetParam().changes.apply(services, 10.0);
    std::vector<std::string> buffer;
    while (!services.keys.empty()) buffer.push_back(services.keys.pop());
    EXPECT_EQ(buffer, GetParam().buffer);
    EXPECT_EQ(services.held.query(space, 10.1), GetParam().space_held);
    EXPECT_EQ(services.held.query(left, 10.1), GetParam().left_held);
}

INSTANTIATE_TEST_SUITE_P(Changes, KeyChangesApplied, testing::ValuesIn(apply_cases),
                         [](const testing::TestParamInfo<ApplyCase>& info) {
                             return case_name_of_text(info.param.name);
                         });

// The press is at the time it is given: a tap older than the tap memory is
// gone by the next query.
TEST(KeyChanges, PressesAreAtTheTimeGiven) {
    Services services;
    const KeyChanges tap{{}, {space}, {space}, false};
    tap.apply(services, 10.0);
    EXPECT_FALSE(services.held.query(space, 10.0 + HeldKeys::tap_memory + 0.01));
    tap.apply(services, 20.0);
    EXPECT_TRUE(services.held.query(space, 20.0 + HeldKeys::tap_memory - 0.01));
}

TEST(ExtendedKey, Is255ThenTheCode) {
    EXPECT_EQ(extended_key(scancode::up_arrow), std::string("\xff\x48", 2));
    EXPECT_EQ(extended_key(scancode::close_request), std::string("\xff\x6b", 2));
    EXPECT_EQ(extended_key(134), std::string("\xff\x86", 2));  // F12, above 127
    EXPECT_EQ(extended_key(0), std::string("\xff\0", 2));
}

}  // namespace
