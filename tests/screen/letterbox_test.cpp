// Where the picture goes in an output: the window, the browser page and the
// screenshot decoder all place it by letterbox().
#include "screen/letterbox.h"

#include <gtest/gtest.h>

#include "tests/case_name.h"

namespace {

struct BoxCase {
    int width, height;
    Letterbox expected;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class Letterboxes : public testing::TestWithParam<BoxCase> {};

TEST_P(Letterboxes, LargestWholeFactorCentred) {
    EXPECT_EQ(letterbox(GetParam().width, GetParam().height), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Outputs, Letterboxes, testing::Values(
    // Smaller than the picture: factor 1 all the same, centred, sticking out.
    BoxCase{0,    0,    {1, -160, -120,  320,  240, false}},
    BoxCase{200,  100,  {1,  -60,  -70,  320,  240, false}},
    BoxCase{319,  240,  {1,    0,    0,  320,  240, false}},
    BoxCase{320,  239,  {1,    0,    0,  320,  240, false}},
    BoxCase{318,  900,  {1,   -1,  330,  320,  240, false}},
    // Just the picture, and whole multiples of it.
    BoxCase{320,  240,  {1,    0,    0,  320,  240, true}},
    BoxCase{640,  480,  {2,    0,    0,  640,  480, true}},
    BoxCase{960,  720,  {3,    0,    0,  960,  720, true}},
    BoxCase{1280, 960,  {4,    0,    0, 1280,  960, true}},
    // A spare pixel goes to the right and the bottom.
    BoxCase{321,  241,  {1,    0,    0,  320,  240, true}},
    BoxCase{639,  479,  {1,  159,  119,  320,  240, true}},
    BoxCase{641,  481,  {2,    0,    0,  640,  480, true}},
    BoxCase{643,  485,  {2,    1,    2,  640,  480, true}},
    BoxCase{321,  900,  {1,    0,  330,  320,  240, true}},
    // The narrower way decides.
    BoxCase{1000, 700,  {2,  180,  110,  640,  480, true}},
    BoxCase{1280, 1024, {4,    0,   32, 1280,  960, true}},
    BoxCase{1920, 1080, {4,  320,   60, 1280,  960, true}},
    BoxCase{2560, 1600, {6,  320,   80, 1920, 1440, true}},
    BoxCase{3841, 2161, {9,  480,   0, 2880, 2160, true}}
),
    [](const testing::TestParamInfo<BoxCase>& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });
// clang-format on

}  // namespace
