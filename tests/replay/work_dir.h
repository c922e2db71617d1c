// A fresh working directory for one run of the game, where the store finds
// and writes hiscore.txt; the run leaves no trace in the directory the tests
// were started from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace replay {

class WorkDir {
public:
    // Makes the directory, puts hiscore.txt there with these bytes (no file
    // for none) and makes it the working directory.
    explicit WorkDir(const std::optional<std::string>& hiscore);
    // Goes back to the old working directory and removes this one.
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    // hiscore.txt as it is now; none if there is no such file.
    std::optional<std::string> hiscore() const;

private:
    std::filesystem::path old_, path_;
};

}  // namespace replay
