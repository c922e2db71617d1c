/*
 * Seeds a temporary directory with an optional hiscore.txt and later reads that file back, in
 * binary mode both ways so that the bytes stay exact.
 */
#include "tests/replay/work_dir.h"

#include <fstream>
#include <sstream>

namespace replay {

WorkDir::WorkDir(const std::optional<std::string>& hiscore) {
    if (hiscore) std::ofstream(dir_.path() / "hiscore.txt", std::ios::binary) << *hiscore;
}

std::optional<std::string> WorkDir::hiscore() const {
    std::ifstream in(dir_.path() / "hiscore.txt", std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace replay
