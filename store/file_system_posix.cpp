// Saving hiscore.txt on Linux and the other POSIX systems (the page's file system included): files by their
// owners, modes and link counts, a rename for the replace, and the signals held back while a save runs.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <thread>
#include <utility>

#include "store/file_system.h"

namespace {

std::string system_error;

// Keeps errno's words for take_system_error; gives false, for the failure it goes with.
bool failed_with_errno() {
    system_error = std::strerror(errno);
    return false;
}

// Reads the file from its first byte into `bytes`, as far as it goes or until `bytes` is full.
bool read_at_start(int fd, std::string& bytes) {
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed_with_errno();
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

// Writes `bytes` at `offset` and gives how many of them went in: fewer when a write failed.
std::size_t write_at(int fd, std::string_view bytes, off_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed_with_errno();
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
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

void ignore_file_size_signal(struct sigaction* old) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, old);
}

}  // namespace

std::string take_system_error() { return std::exchange(system_error, {}); }

FileLook look_at_file(const std::filesystem::path& file) {
    struct stat st {};
    if (lstat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) return {FileLook::Kind::missing};
        failed_with_errno();
        return {FileLook::Kind::unknown};
    }
    FileLook look;
    look.kind = S_ISREG(st.st_mode) ? FileLook::Kind::plain : FileLook::Kind::other;
    look.size = static_cast<std::uint64_t>(st.st_size);
    look.writable = S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
                    access(file.c_str(), R_OK | W_OK) == 0;
    look.stays_in_place = st.st_nlink > 1 || st.st_uid != geteuid();
    look.device = static_cast<std::uint64_t>(st.st_dev);
    look.number = static_cast<std::uint64_t>(st.st_ino);
    return look;
}

std::optional<std::string> read_file_start(const std::filesystem::path& file, std::size_t limit) {
    // Non-blocking, so that a FIFO or a device that took the file's place since the look cannot hold the game up.
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        failed_with_errno();
        return std::nullopt;
    }
    std::string text(limit, '\0');
    struct stat st {};
    const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && read_at_start(fd, text);
    close(fd);
    if (!ok) return std::nullopt;
    return text;
}

// Only a crash during the write itself can leave a mix of old and new bytes here, which only the rename avoids;
// that is why the rename is used wherever it can be.
bool rewrite_in_place(const std::filesystem::path& file, const FileLook& old, std::string_view bytes,
                      void (*halfway)()) {
    const int fd = open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failed_with_errno();
    struct stat now {};
    std::string before(bytes.size(), '\0');
    if (fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || static_cast<std::uint64_t>(now.st_dev) != old.device ||
        static_cast<std::uint64_t>(now.st_ino) != old.number || !read_at_start(fd, before)) {
        close(fd);
        return false;
    }
    const auto new_size = static_cast<off_t>(bytes.size());
    bool ok = write_at(fd, bytes, 0) == bytes.size();
    if (halfway) halfway();
    ok = ok && (now.st_size <= new_size || ftruncate(fd, new_size) == 0) && fsync(fd) == 0;
    if (!ok) {
        // The old bytes back, and the file cut back to its old length where the new contents made it longer.
        // Should this fail too, nothing more can be done: the game carries on with the score it holds.
        const bool put_back = write_at(fd, before, 0) == before.size();
        const bool cut_back = now.st_size >= new_size || ftruncate(fd, now.st_size) == 0;
        if (put_back && cut_back) fsync(fd);
    }
    close(fd);
    return ok;
}

Replaced replace_with_new_file(const std::filesystem::path& file, const FileLook& old, std::string_view bytes,
                               void (*halfway)()) {
    const bool exists = old.kind == FileLook::Kind::plain;
    struct stat st {};
    if (exists && (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) return Replaced::not_here;
    // mkstemp creates the file exclusively (O_EXCL: an existing name, a symbolic link included, makes it fail).
    const std::string path = file.string();
    std::string temp_name = path + ".XXXXXX";
    const int fd = mkstemp(temp_name.data());
    if (fd < 0) {
        failed_with_errno();
        return Replaced::not_here;
    }
    if (exists && fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        close(fd);
        unlink(temp_name.c_str());
        return Replaced::not_here;
    }
    bool ok = write_at(fd, bytes, 0) == bytes.size();
    ok = ok && fchmod(fd, exists ? (st.st_mode & 07777) : new_file_mode()) == 0;
    ok = ok && (fsync(fd) == 0 || failed_with_errno());
    ok = (close(fd) == 0 || failed_with_errno()) && ok;
    if (halfway) halfway();
    if (!ok) {
        unlink(temp_name.c_str());
        return Replaced::failed;
    }
    if (std::rename(temp_name.c_str(), path.c_str()) != 0) {
        unlink(temp_name.c_str());
        return Replaced::not_here;
    }
    sync_directory(file);
    return Replaced::yes;
}

void remove_if_stale(const std::filesystem::path& temporary, std::int64_t stale_seconds) {
    struct stat st {};
    if (lstat(temporary.c_str(), &st) != 0) return;
    if (S_ISREG(st.st_mode) && st.st_uid == geteuid() && std::time(nullptr) - st.st_mtime > stale_seconds) {
        unlink(temporary.c_str());
    }
}

// flock has no wait with a time limit: the lock is asked for without waiting, and between asks the save sleeps, a
// millisecond at first and at most 25.
SaveLock::SaveLock(const std::filesystem::path& file, std::chrono::milliseconds wait) {
    using namespace std::chrono;
    const std::filesystem::path directory = file.parent_path().empty() ? "." : file.parent_path();
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // While it holds the lock the save needs one descriptor more, for the file it reads and then for its fresh
    // file. Where the lock would take the last one, the save goes on without it, as where no lock can be had.
    const int spare = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (spare < 0) {
        close(fd);
        return;
    }
    close(spare);
    handle_ = fd;
    const steady_clock::time_point deadline = steady_clock::now() + wait;
    milliseconds pause{1};
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            state_ = State::held;
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return;  // no locks on this file system
        const steady_clock::time_point now = steady_clock::now();
        if (now >= deadline) {
            state_ = State::timed_out;
            return;
        }
        std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, milliseconds{25});
    }
}

// Closing the descriptor lets the lock go.
SaveLock::~SaveLock() {
    if (handle_ >= 0) close(static_cast<int>(handle_));
}

// - Every signal that may be blocked waits (TERM, INT, HUP and the rest; a fault in the game's own code is not
//   held back): the save is finished or undone first, then the old mask comes back and a signal that arrived
//   meanwhile takes its course, ending the game if that is what it does.
// - SIGXFSZ is ignored: a write past the file-size limit (ulimit -f) then fails like any other failed write
//   instead of killing the game, and the game carries on with the best score it holds.
struct SaveUninterrupted::Held {
    sigset_t old_mask{};
    struct sigaction old_size_action {};
};

SaveUninterrupted::SaveUninterrupted() : held_(std::make_unique<Held>()) {
    sigset_t held;
    sigfillset(&held);
    // Faults of the program itself are never held back: they would end it all the same, only less clearly.
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) sigdelset(&held, fault);
    pthread_sigmask(SIG_BLOCK, &held, &held_->old_mask);
    ignore_file_size_signal(&held_->old_size_action);
}

SaveUninterrupted::~SaveUninterrupted() {
    // A SIGXFSZ from the save's own writes is still pending, being blocked; setting it to be ignored once more
    // throws it away, so the old action, restored next, never sees it.
    ignore_file_size_signal(nullptr);
    sigaction(SIGXFSZ, &held_->old_size_action, nullptr);
    pthread_sigmask(SIG_SETMASK, &held_->old_mask, nullptr);
}
