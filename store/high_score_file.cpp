#include "store/high_score_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "store/item_reader.h"

// The file is opened by its relative name, so it lives in the working directory. Nothing here ever reports a
// failure: the game carries on with what it has.
//
// A save never leaves a cut-off hiscore.txt behind: the new contents go to a fresh file next to it and take its
// place by a rename only when they are complete and on disk. A hiscore.txt that is a symbolic link is written
// through, as writing a file by its name does: the file it points to is the one replaced, or created. A file that
// is not a plain file, that nobody may write (its owner made it read-only: this holds even for root), that this
// user may not write, or whose score could not be read, is left as it is.

namespace {

constexpr char file_name[] = "hiscore.txt";
constexpr std::int32_t first_high_score = 1000;

bool read_start(int fd, std::string& text) {
    text.resize(high_score_read_limit);
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return true;
}

bool may_replace(const struct stat& old, const std::string& path) {
    return S_ISREG(old.st_mode) && (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           access(path.c_str(), R_OK | W_OK) == 0;
}

// The file hiscore.txt names, following symbolic links (a bounded number of them); empty when they go round.
std::filesystem::path file_behind_links() {
    namespace fs = std::filesystem;
    fs::path path = file_name;
    std::error_code error;
    for (int hops = 0; hops < 40; ++hops) {
        if (!fs::is_symlink(path, error)) return path;
        const fs::path to = fs::read_symlink(path, error);
        if (error) return {};
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    return {};
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Makes the rename itself survive a crash; the file is already complete either way.
void sync_directory(const std::filesystem::path& file) {
    const std::filesystem::path directory = file.parent_path().empty() ? "." : file.parent_path();
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

std::string high_score_text(std::int32_t score) {
    return "hi-score\r\n" + std::string(score >= 0 ? " " : "") + std::to_string(score) + "\r\n";
}

void load_high_score(std::int32_t& high_score) {
    high_score = first_high_score;
    struct stat st {};
    if (stat(file_name, &st) != 0) {
        if (errno == ENOENT) save_high_score(first_high_score);
        return;
    }
    if (!S_ISREG(st.st_mode)) return;
    if (st.st_size == 0) {
        save_high_score(first_high_score);
        return;
    }
    // Read even when this user may not write it (read-only, say): its score counts all the same.
    // Non-blocking, so that whatever took the file's place since the look above cannot hold the game up.
    const int fd = open(file_name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    std::string text;
    const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && read_start(fd, text);
    close(fd);
    if (ok) high_score = high_score_from_text(text);
}

void save_high_score(std::int32_t score) {
    const std::filesystem::path target = file_behind_links();
    if (target.empty()) return;
    const std::string path = target.string();
    struct stat old {};
    const bool exists = lstat(path.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return;
    if (exists && !may_replace(old, path)) return;

    // mkstemp creates the file exclusively (O_EXCL: an existing name, a symbolic link included, makes it fail).
    std::string temp_name = path + ".XXXXXX";
    const int fd = mkstemp(temp_name.data());
    if (fd < 0) return;
    bool ok = write_all(fd, high_score_text(score));
    if (ok && exists && fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only root may hand the file back to its owner; anyone else keeps it as their own, which is fine.
    }
    ok = ok && fchmod(fd, exists ? (old.st_mode & 07777) : new_file_mode()) == 0;
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temp_name.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp_name.c_str());
        return;
    }
    sync_directory(target);
}
