// What the tests of hiscore.txt share: a fresh working directory per test, small file helpers, and a child process
// that runs as an ordinary user.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/working_directory.h"

namespace high_score_testing {

inline std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& name, const std::string& bytes, mode_t mode = 0644) {
    std::filesystem::remove(name);
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    ASSERT_EQ(chmod(name.c_str(), mode), 0);
}

inline struct stat stat_of(const std::string& name) {
    struct stat st {};
    lstat(name.c_str(), &st);
    return st;
}

inline mode_t mode_of(const std::string& name) { return stat_of(name).st_mode & 07777; }

inline bool running_as_root() { return geteuid() == 0; }

inline uid_t nobody_uid() {
    const passwd* nobody = getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}

inline gid_t nobody_gid() {
    const passwd* nobody = getpwnam("nobody");
    return nobody ? nobody->pw_gid : 65534;
}

// Runs `body` in a child process and gives its wait status. Root may write any file whatever its permission bits,
// so when the tests run as root the child first becomes the user nobody: the permission bits then hold for it.
inline int child_status(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (running_as_root()) {
            if (setgroups(0, nullptr) != 0 || setgid(nobody_gid()) != 0 || setuid(nobody_uid()) != 0) _exit(90);
        }
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return status;
}

// As child_status, giving the child's exit code: 92 when a signal ended it.
inline int in_child(const std::function<int()>& body) {
    const int status = child_status(body);
    if (status == -1) return 91;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 92;
}

using Names = std::vector<std::string>;

// Each test runs in a fresh empty directory of its own, the working directory while it runs.
class HighScoreDirectory : public ::testing::Test {
protected:
    void TearDown() override {
        chmod(dir_.c_str(), 0700);  // so that it can be removed
    }

    // The names in the test's directory, sorted.
    Names entries() const {
        Names names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    void open_directory_to_all() const { ASSERT_EQ(chmod(dir_.c_str(), 0777), 0); }
    void close_directory_to_all() const { ASSERT_EQ(chmod(dir_.c_str(), 0555), 0); }

    TemporaryWorkingDirectory work_{"zarno-hiscore"};
    const std::filesystem::path dir_ = work_.path();
};

}  // namespace high_score_testing
