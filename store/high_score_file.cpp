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
#include "store/leftover_files.h"
#include "store/save_signals.h"

// The file is opened by its relative name, so it lives in the working directory. Nothing here ever reports a
// failure: the game carries on with what it has.
//
// A save never leaves a cut-off hiscore.txt behind: the new contents go to a fresh file next to it and take its
// place by a rename only when they are complete and on disk. Where that cannot be done but the file itself may be
// written, it is rewritten where it lies: in a directory this user may not write, and for a file with more than
// one name (a rename would part them) or one that belongs to another user or group (a rename would make it ours).
// A hiscore.txt that is a symbolic link is written through, as writing a file by its name does: the file it
// points to is the one replaced, or created. A file that is not a plain file, that nobody may write (its owner
// made it read-only: this holds even for root), that this user may not write, or whose score could not be read,
// is left as it is.

namespace {

constexpr char file_name[] = "hiscore.txt";
constexpr std::int32_t first_high_score = 1000;

// Reads the file from its first byte into `bytes`, as far as it goes or until `bytes` is full.
bool read_at_start(int fd, std::string& bytes) {
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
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

// Writes `bytes` at `offset` and gives how many of them went in: fewer when a write failed.
std::size_t write_at(int fd, std::string_view bytes, off_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void midway() {
    if (high_score_save_midway) high_score_save_midway();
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

// Rewrites the file `old` describes where it lies. The new contents go over the old ones from the first byte and
// the file is cut to their length only then, so that a write that fails part way (the disk full, the file-size
// limit reached) never finds the old score already gone; the bytes it did overwrite are then put back and the
// file is cut back to its old length. Cutting the file first, as a plain program would, could leave it empty.
// Only a crash during the write itself can leave a mix of old and new bytes, which only the rename avoids; that is
// why the rename is used wherever it can be.
void write_in_place(const std::string& path, const struct stat& old, std::string_view bytes) {
    const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat now {};
    std::string before(bytes.size(), '\0');
    if (fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != old.st_dev || now.st_ino != old.st_ino ||
        !read_at_start(fd, before)) {
        close(fd);
        return;
    }
    const auto new_size = static_cast<off_t>(bytes.size());
    bool ok = write_at(fd, bytes, 0) == bytes.size();
    midway();
    ok = ok && (now.st_size <= new_size || ftruncate(fd, new_size) == 0) && fsync(fd) == 0;
    if (!ok) {
        write_at(fd, before, 0);
        if (now.st_size < new_size) ftruncate(fd, now.st_size);
        fsync(fd);
    }
    close(fd);
}

enum class Replaced { yes, not_here, failed };

// Writes the new contents to a fresh file beside `path` and renames it over it. not_here when this is not the way
// to save here (no new file may be made in the directory, or it could not be given the old file's group).
Replaced replace_whole(const std::filesystem::path& target, const struct stat* old, std::string_view bytes) {
    // mkstemp creates the file exclusively (O_EXCL: an existing name, a symbolic link included, makes it fail).
    const std::string path = target.string();
    std::string temp_name = path + ".XXXXXX";
    const int fd = mkstemp(temp_name.data());
    if (fd < 0) return Replaced::not_here;
    if (old && fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
        close(fd);
        unlink(temp_name.c_str());
        return Replaced::not_here;
    }
    bool ok = write_at(fd, bytes, 0) == bytes.size();
    ok = ok && fchmod(fd, old ? (old->st_mode & 07777) : new_file_mode()) == 0;
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    midway();
    if (!ok) {
        unlink(temp_name.c_str());
        return Replaced::failed;
    }
    if (std::rename(temp_name.c_str(), path.c_str()) != 0) {
        unlink(temp_name.c_str());
        return Replaced::not_here;
    }
    sync_directory(target);
    return Replaced::yes;
}

}  // namespace

void (*high_score_save_midway)() = nullptr;

std::string high_score_text(std::int32_t score) {
    return "hi-score\r\n" + std::string(score >= 0 ? " " : "") + std::to_string(score) + "\r\n";
}

void load_high_score(std::int32_t& high_score) {
    high_score = first_high_score;
    if (const std::filesystem::path target = file_behind_links(); !target.empty()) {
        remove_leftover_temporaries(target);
    }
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
    std::string text(high_score_read_limit, '\0');
    const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && read_at_start(fd, text);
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

    const SaveSignalsHeld held;
    const std::string bytes = high_score_text(score);
    if (exists && (old.st_nlink > 1 || old.st_uid != geteuid())) {
        write_in_place(path, old, bytes);
        return;
    }
    if (replace_whole(target, exists ? &old : nullptr, bytes) == Replaced::not_here && exists) {
        write_in_place(path, old, bytes);
    }
}
