// A fresh temporary directory made the current one for the length of a test:
// the game keeps hiscore.txt in the working directory, and a test must
// neither leave one behind nor read one left by another.
#pragma once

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
    // A directory of a name nobody has taken, made by this test alone (create_directory is false for one that
    // is there already), as mkdtemp makes it where there is one.
    static std::filesystem::path make(const std::string& prefix) {
        static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::random_device seed;
        std::mt19937 pick(seed());
        std::uniform_int_distribution<int> letter(0, sizeof letters - 2);
        const std::filesystem::path temporary = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = prefix + "_";
            for (int i = 0; i < 6; ++i) name += letters[letter(pick)];
            if (std::filesystem::create_directory(temporary / name)) return temporary / name;
        }
        throw std::runtime_error("no temporary directory");
    }

    std::filesystem::path home_;
    std::filesystem::path path_;
};
