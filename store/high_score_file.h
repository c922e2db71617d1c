#pragma once
#include <chrono>
#include <cstdint>
#include <string>

// The best score, kept in hiscore.txt in the working directory.
void load_high_score(std::int32_t& high_score);
void save_high_score(std::int32_t score);

// The exact contents save_high_score writes: "hi-score", then the score with a space before a value of 0 or more
// and a minus sign before a negative one, each line ended by CR LF.
std::string high_score_text(std::int32_t score);

// The same load and save, given a step of the caller's that every save runs halfway: once the new contents are
// written and before they count, and how long a save waits for another run's save to end. The functions above are
// these with no step and the wait of a few seconds.
struct HighScoreFile {
    void (*halfway)() = nullptr;
    std::chrono::milliseconds lock_wait{3000};
    void load(std::int32_t& high_score) const;
    void save(std::int32_t score) const;
};
