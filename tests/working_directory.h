// A fresh temporary directory made the current one for the length of a test:
// the game keeps hiscore.txt in the working directory, and a test must
// neither leave one behind nor read one left by another.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

class TemporaryWorkingDirectory {
public:
    explicit TemporaryWorkingDirectory(const std::string& prefix = "zarno_test")
        : home_(std::filesystem::current_path()), path_(make(prefix)) {
        std::filesystem::current_path(path_);
    }
    ~TemporaryWorkingDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(home_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryWorkingDirectory(const TemporaryWorkingDirectory&) = delete;
    TemporaryWorkingDirectory& operator=(const TemporaryWorkingDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    static std::filesystem::path make(const std::string& prefix) {
#ifdef _WIN32
        // No mkdtemp: a random name, made only when nothing has it yet.
        std::random_device random;
        for (int tries = 0; tries < 100; ++tries) {
            const auto name = std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(random()));
            if (std::filesystem::create_directory(name)) return name;
        }
        throw std::runtime_error("no temporary directory");
#else
        std::string name = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        if (!mkdtemp(name.data())) throw std::runtime_error("no temporary directory");
        return name;
#endif
    }

    std::filesystem::path home_;
    std::filesystem::path path_;
};
