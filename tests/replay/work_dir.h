// A fresh working directory for one run of the game, where the store finds
// and writes hiscore.txt; the run leaves no trace in the directory the tests
// were started from.
#pragma once

#include <optional>
#include <string>

#include "tests/working_directory.h"

namespace replay {

class WorkDir {
public:
    // Makes the directory the working one and puts hiscore.txt there with
    // these bytes (no file for none).
    explicit WorkDir(const std::optional<std::string>& hiscore);

    // hiscore.txt as it is now; none if there is no such file.
    std::optional<std::string> hiscore() const;

private:
    TemporaryWorkingDirectory dir_{"zarno-replay"};
};

}  // namespace replay
