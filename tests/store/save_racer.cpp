// A copy of the game that does nothing but save, for tests/store/race_saves.py to run several of at once in one
// directory (and to end at any instant): the store's own load and save, in the working directory.
//
//   zarno_save_racer loop FIRST STEP COUNT START_MS   at START_MS (milliseconds of the system clock) saves FIRST,
//                                                     FIRST + STEP, ... COUNT scores, each printed once saved
//   zarno_save_racer load                             what a start of the game loads, printed
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "store/high_score_file.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "load") == 0) {
        std::int32_t high_score = 0;
        load_high_score(high_score);
        std::printf("%d\n", static_cast<int>(high_score));
        return 0;
    }
    if (argc != 6 || std::strcmp(argv[1], "loop") != 0) {
        std::fprintf(stderr, "usage: zarno_save_racer loop FIRST STEP COUNT START_MS | load\n");
        return 2;
    }
    const long first = std::strtol(argv[2], nullptr, 10), step = std::strtol(argv[3], nullptr, 10);
    const long count = std::strtol(argv[4], nullptr, 10);
    const std::chrono::system_clock::time_point start{std::chrono::milliseconds(std::strtoll(argv[5], nullptr, 10))};
    std::this_thread::sleep_until(start);
    for (long i = 0; i < count; ++i) {
        const auto score = static_cast<std::int32_t>(first + i * step);
        save_high_score(score);
        std::printf("%d\n", static_cast<int>(score));
        std::fflush(stdout);
    }
    return 0;
}
