#pragma once
#include <cstdint>

// The best score, kept in hiscore.txt in the working directory.
void load_high_score(std::int32_t& high_score);
void save_high_score(std::int32_t score);
