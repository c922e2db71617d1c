// hiscore.txt on Windows until the store's own Windows code is in: the same
// contents, read and written with the standard library in place, in the
// working directory. Only the cross-build uses it.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "store/high_score_file.h"
#include "store/item_reader.h"

namespace {
constexpr char file_name[] = "hiscore.txt";
constexpr std::int32_t first_high_score = 1000;
}  // namespace

void (*high_score_save_midway)() = nullptr;

std::string high_score_text(std::int32_t score) {
    return "hi-score\r\n" + std::string(score >= 0 ? " " : "") + std::to_string(score) + "\r\n";
}

void load_high_score(std::int32_t& high_score) {
    high_score = first_high_score;
    std::ifstream in(file_name, std::ios::binary);
    if (!in) {
        save_high_score(first_high_score);
        return;
    }
    std::string text(high_score_read_limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.empty()) {
        save_high_score(first_high_score);
        return;
    }
    high_score = high_score_from_text(text);
}

void save_high_score(std::int32_t score) {
    std::ofstream out(file_name, std::ios::binary | std::ios::trunc);
    out << high_score_text(score);
}
