#include "store/high_score_file.h"

// Stand-in until the real file: nothing kept.
void load_high_score(std::int32_t& high_score) { high_score = 1000; }
void save_high_score(std::int32_t) {}
