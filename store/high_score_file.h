#pragma once
#include <cstdint>
#include <string>

// The best score, kept in hiscore.txt in the working directory.
void load_high_score(std::int32_t& high_score);
void save_high_score(std::int32_t score);

// The exact contents save_high_score writes: "hi-score", then the score with a space before a value of 0 or more
// and a minus sign before a negative one, each line ended by CR LF.
std::string high_score_text(std::int32_t score);

// Run by every save halfway, once the new contents are written and before they count, when set. Tests send
// signals from here to the save's most fragile moment.
extern void (*high_score_save_midway)();
