#include "tests/replay/work_dir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace replay {

namespace fs = std::filesystem;

WorkDir::WorkDir(const std::optional<std::string>& hiscore) : old_(fs::current_path()) {
    std::string name = (fs::temp_directory_path() / "zarno-replay-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a directory like " + name);
    path_ = name;
    if (hiscore) std::ofstream(path_ / "hiscore.txt", std::ios::binary) << *hiscore;
    fs::current_path(path_);
}

WorkDir::~WorkDir() {
    std::error_code ignored;
    fs::current_path(old_, ignored);
    fs::remove_all(path_, ignored);
}

std::optional<std::string> WorkDir::hiscore() const {
    std::ifstream in(path_ / "hiscore.txt", std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace replay
